#pragma once
#include <cstdint>
#include <string_view>

namespace gold {

// The maze's direction source: a fixed cyclic digit sequence instead of a random generator,
// so the same grid from the same position always carves the same maze.
class ProceduralNumberGenerator {
public:
    static constexpr std::string_view key = "123424123342421432233144441212334432121223344";

    // Index of the next digit. Runs on for the whole process: a second maze continues where
    // the first stopped. Only tests that need a fresh process state set it back.
    static inline std::int32_t currentPosition = 0;

    // The digit at currentPosition (taken cyclically), 1 to 4; moves the position on by one.
    static int GetNextNumber();
};

}  // namespace gold
