#pragma once
// Replay files: a recorded run (engine/replay/Journal.h) as JSON, with the game's version and
// the file format's version. A file of another format or game version, or a damaged one, is
// refused with a message that names the file and says why; it is never played wrongly.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/replay/Journal.h"

namespace gold {

inline constexpr int kReplayFormat = 1;

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string replayText(const Recording& recording);
// `file` names the source in messages. Throws ReplayError.
Recording parseReplay(const std::string& text, const std::string& file, const std::string& gameVersion);
Recording readReplay(const std::filesystem::path& file, const std::string& gameVersion);
// Written atomically; false when it could not be.
bool writeReplay(const std::filesystem::path& file, const Recording& recording);

}  // namespace gold
