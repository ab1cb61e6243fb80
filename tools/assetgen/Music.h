#pragma once
// The music loops: short pieces written as chords, a melody and drum patterns.
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Dsp.h"

namespace assetgen {

struct MusicPiece {
    std::string name;
    std::string use;
    std::function<Buffer()> make;
};

std::vector<MusicPiece> musicPieces();

// "D5", "F#4", "Bb3" to a MIDI note number; throws std::invalid_argument on anything else.
int parseNote(const std::string& text);

}  // namespace assetgen
