#pragma once
// The manual page goldroad(6), written from the same flag table as --help, so the two never
// tell different stories.
#include <string>

namespace CLI {
class App;
}

namespace gold {

// roff text for man(7): the flags and commands of `app` with their help and defaults, the exit
// codes, and the files and environment the game reads.
std::string manPage(const CLI::App& app, const std::string& version);

}  // namespace gold
