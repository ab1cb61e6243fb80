#pragma once
// The goldroad command line: its flags, their checks and the exit codes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace gold {

enum ExitCode { kExitDone = 0, kExitCheckFailed = 1, kExitUsage = 2 };
// What each exit code means, as --help and the manual page tell it.
inline constexpr const char* kExitCodesHelp =
    "Exit codes: 0 done; 1 a check failed: a scenario check, a fault the level checker (goldroad check) found, a "
    "monkey invariant that broke, an autoplay run that did not reach level two; 2 a usage or input error: a bad flag "
    "or value, a missing file or scene, a bad scene or settings file, an unusable data folder.";

struct RunOptions {
    bool headless = false;
    bool window = false;
    std::filesystem::path screenshot;
    double seconds = 30;
    bool secondsGiven = false;
    bool realtime = false;
    std::filesystem::path scenario;
    std::optional<std::filesystem::path> dataDir;
    std::filesystem::path settingsFile;
    std::filesystem::path scenesDir;
    std::string startScene;
    std::optional<std::uint64_t> seed;
    bool freshData = false;
    std::optional<double> monkeySeconds;  // --monkey: the monkey soak
    bool verbose = false;
    std::filesystem::path record;  // --record FILE
    std::filesystem::path replay;  // --replay FILE
};

// What the user asked for, before its values are checked.
struct RawFlags {
    std::string seconds;  // empty: not given
    std::string seed;
    std::string dataDir;
    std::string monkey;
};

// The flag table of a game run. A run mode with flags of its own adds them after these.
void addRunFlags(CLI::App& cli, RunOptions& options, RawFlags& raw);

// Turns the raw texts into values; throws UsageError naming the flag and what it wants.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void checkRunFlags(RunOptions& options, const RawFlags& raw);

// "a number of seconds above 0" and the like; each throws UsageError.
double parseSeconds(const std::string& flag, const std::string& text);
std::uint64_t parseSeed(const std::string& flag, const std::string& text);

struct GameOptions;

// A build with a window hands the command line its way to run the game there.
struct WindowRunner {
    bool (*available)();  // a display (or a video driver) is there
    // `seconds` none: until the window closes; a screenshot run renders fixed frames.
    int (*run)(const GameOptions& options, std::optional<double> seconds, const std::filesystem::path& screenshot,
               const std::string& startScene);
    int noWindow;  // what `run` returns when no window could open
};

// The whole program: parses, runs, and returns the exit code. `window` is null in a build
// without one.
int runGoldroad(int argc, char** argv, const WindowRunner* window = nullptr);

}  // namespace gold
