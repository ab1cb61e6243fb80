#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/core/Statics.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct ProceduralNumberGeneratorStatics : PlainStatics<ProceduralNumberGeneratorStatics> {
    int currentPosition = 0;
};

// The maze's direction source: a fixed cyclic digit sequence instead of a random generator,
// so the same grid from the same position always carves the same maze.
class ProceduralNumberGenerator {
public:
    static constexpr std::string_view key = "123424123342421432233144441212334432121223344";

    // Index of the next digit, a class-level field kept in the game state: it runs on for the
    // whole process, so a second maze continues where the first stopped. Only a fresh game
    // state (resetGameState) puts it back to 0.
    static int& currentPosition() { return statics<ProceduralNumberGeneratorStatics>().currentPosition; }

    // The digit at currentPosition (taken cyclically), 1 to 4; moves the position on by one.
    static int GetNextNumber() {
        constexpr auto length = static_cast<int>(key.size());
        int& position = currentPosition();
        int index = position % length;
        if (index < 0) index += length;
        // Wraps instead of overflowing if a run ever draws 2^31 digits.
        position = static_cast<int>(static_cast<std::uint32_t>(position) + 1u);
        return key[static_cast<std::size_t>(index)] - '0';
    }
};

}  // namespace gold
