// goldroad: the game, headless runs, scenarios and tools.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/check_command.h"
#include "app/maze_command.h"
#include "app/monkey/monkey_command.h"
#include "app/scenario/Scenario.h"
#include "game/core/GameState.h"
#ifdef GOLDROAD_WINDOW
#include "app/window/WindowRun.h"
#endif

namespace fs = std::filesystem;
using namespace gold;

namespace {

// Removes only the files the game itself writes into its data folder.
void clearGameData(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("prefs.json", 0) == 0 || name.rfind("reminders.json", 0) == 0 || name == "goldroad.log")
            fs::remove(entry.path(), ec);
    }
}

int runScenario(const GameOptions& base, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "goldroad: scenario file %s not found\n", file.string().c_str());
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ScenarioActions actions;
    addGameScenarioActions(actions);
    try {
        auto steps = parseScenario(ss.str());
        ScenarioRun run(
            [&](std::shared_ptr<LogSink> capture) {
                GameOptions o = base;
                o.logSinks.push_back(std::move(capture));
                return makeGameEngine(o);
            },
            actions);
        run.run(steps, file.string());
    } catch (const ScenarioFailure& e) {
        std::fprintf(stderr, "scenario failed: %s\n", e.what());
        return 1;
    }
    std::printf("scenario passed: %s\n", file.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Gold Road: a 3D adventure on the gold road"};
    bool headless = false;
    double seconds = 30;
    std::string scenario, dataDir, settingsFile, scenesDir, startScene;
    std::optional<std::uint64_t> seed;
    bool freshData = false;
    bool window = false;
    std::string screenshot;
    auto* headlessFlag = cli.add_flag("--headless", headless, "Run without a window, stepping 1/60 s frames");
    auto* windowFlag = cli.add_flag("--window", window, "Open the game's window (the default when there is a display)");
    headlessFlag->excludes(windowFlag);
    cli.add_option("--screenshot", screenshot, "Render --seconds of 1/60 s frames in a hidden window and write the last one to this PNG file")
        ->excludes(headlessFlag);
    auto* secondsOption = cli.add_option("--seconds", seconds, "Seconds to run (frame time, not game time); headless default 30, a window runs until closed")
                              ->check(CLI::PositiveNumber);
    cli.add_option("--scenario", scenario, "Run a scenario file and exit non-zero when a check fails")->check(CLI::ExistingFile);
    cli.add_option("--seed", seed, "Seed of the shared random generator");
    cli.add_option("--data-dir", dataDir, "Folder for preferences and the log (default: the user's data folder)");
    cli.add_option("--settings", settingsFile, "Settings file (TOML) over the built-in defaults")->check(CLI::ExistingFile);
    cli.add_option("--scenes", scenesDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    cli.add_option("--scene", startScene, "Start in this scene instead of build index 0");
    cli.add_flag("--fresh-data", freshData, "Forget the game's saved preferences before starting");
    double monkeySeconds = 0;
    cli.add_option("--monkey", monkeySeconds,
                   "Play SECONDS of frames with random inputs, checking invariants every frame; exit 1 when one breaks "
                   "(with --scenario: that scenario runs first)")
        ->check(CLI::PositiveNumber);
    int mazeExit = 0;
    CLI::App& maze = addMazeCommand(cli, mazeExit);
    int checkExit = 0;
    CLI::App& check = addCheckCommand(cli, checkExit);
    CLI11_PARSE(cli, argc, argv);
    if (maze.parsed()) return mazeExit;
    if (check.parsed()) return checkExit;

    GameOptions options;
    options.dataDir = dataDir.empty() ? defaultDataDir() : fs::path(dataDir);
    options.scenesDir = scenesDir;
    options.settingsFile = settingsFile;
    options.seed = seed;
    options.headless = true;
    if (freshData) clearGameData(options.dataDir);

    if (monkeySeconds > 0) {
        std::string replay;
        for (int i = 0; i < argc; ++i) replay += (i ? " " : "") + std::string(argv[i]);
        return runMonkeyCommand(options, {monkeySeconds, seed.value_or(1), scenario, dataDir.empty(), replay});
    }
    if (!scenario.empty()) return runScenario(options, scenario);

    options.logSinks.push_back(makeConsoleSink());
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    try {
        options.logSinks.push_back(makeFileSink((options.dataDir / "goldroad.log").string()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s; logging to the console only\n", e.what());
    }
#ifdef GOLDROAD_WINDOW
    if (window || !screenshot.empty() || (!headless && displayAvailable())) {
        WindowRunOptions run;
        if (secondsOption->count() || !screenshot.empty()) run.seconds = seconds;
        run.screenshot = screenshot;
        run.startScene = startScene;
        int rc = runWindow(options, run);
        if (rc != kNoWindow || window || !screenshot.empty()) return rc;
        std::fprintf(stderr, "goldroad: running headless instead\n");
    }
#else
    if (window || !screenshot.empty()) {
        std::fprintf(stderr, "goldroad: this build has no window (built without SDL2); use --headless\n");
        return 2;
    }
#endif
    std::unique_ptr<Engine> engine;
    try {
        engine = makeGameEngine(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        return 2;
    }
    if (startScene.empty()) engine->load(0);
    else engine->load(startScene);
    engine->step();
    if (!engine->lastLoadError().empty()) {
        std::fprintf(stderr, "goldroad: %s\n", engine->lastLoadError().c_str());
        return 2;
    }
    engine->run(seconds);
    return 0;
}
