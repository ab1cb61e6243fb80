#pragma once
// goldroad --headless --monkey SECONDS --seed N: the monkey run of the command line.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"

namespace gold {

struct MonkeyCommand {
    double seconds = 0;             // frame time to play
    std::uint64_t seed = 1;
    std::filesystem::path prelude;  // a scenario run first (stand-ins, a first scene); may be empty
    std::string replay;             // the command line, for the failure message
};

// Plays on `base` (its data folder ready), prints the summary or the broken invariant, and
// returns the exit code: 0 when every invariant held, 1 when one broke or the prelude's checks
// failed. Throws std::runtime_error on bad input (an unreadable or malformed prelude).
int runMonkeyCommand(const GameOptions& base, const MonkeyCommand& command);

}  // namespace gold
