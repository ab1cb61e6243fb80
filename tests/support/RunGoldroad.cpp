/*
 * Calls the program's entry function in this process with a built argument list and returns its
 * exit code and captured output.
 */
#include "tests/support/RunGoldroad.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "game/core/GameState.h"

namespace gold::test {

Result goldroad(std::vector<std::string> args) {
    resetGameState();
    // The program name goes in first, as argv[0]. Inserting it later could move the strings that
    // argv points into.
    args.insert(args.begin(), "goldroad");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = runGoldroad(static_cast<int>(argv.size()), argv.data());
    Result r{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    resetGameState();
    return r;
}

std::string offline() {
    return (std::filesystem::path(GOLDROAD_SOURCE_DIR) / "tests" / "scenarios" / "offline.toml").string();
}

}  // namespace gold::test
