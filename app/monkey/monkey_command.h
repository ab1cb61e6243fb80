#pragma once
// goldroad --headless --monkey SECONDS --seed N: the monkey run of the command line.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"

namespace gold {

struct MonkeyCommand {
    double seconds = 0;           // frame time to play
    std::uint64_t seed = 1;
    std::filesystem::path prelude;  // a scenario run first (stand-ins, device settings); may be empty
    bool ownDataDir = false;      // the caller named no data folder: play in a temporary one
    std::string replay;           // the command line, for the failure message
};

// Plays, prints the summary or the broken invariant, and returns the exit code: 0 when every
// invariant held, 1 when one broke (or the prelude's checks failed), 2 on bad input.
int runMonkeyCommand(GameOptions base, const MonkeyCommand& command);

}  // namespace gold
