#pragma once
// The whole program run in the test's process, as the shell would run it.
#include <string>
#include <vector>

namespace gold::test {

struct Result {
    int code;
    std::string out, err;
};

// Runs `goldroad ARGS...` with stdout and stderr captured, on a fresh game state.
Result goldroad(std::vector<std::string> args);

// The settings file that keeps a run off the network.
std::string offline();

}  // namespace gold::test
