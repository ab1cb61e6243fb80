#pragma once
// Puts the game together: the engine with its modules, the game's registry, the scenario verbs.
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Engine.h"

namespace gold {

class ScenarioActions;

struct GameOptions {
    std::filesystem::path dataDir;
    bool saveData = true;
    std::filesystem::path scenesDir;
    std::filesystem::path settingsFile;
    std::optional<std::uint64_t> seed;
    bool headless = true;
    bool realtime = false;
    std::vector<std::shared_ptr<LogSink>> logSinks;
};

// Throws std::runtime_error on a bad settings file.
std::unique_ptr<Engine> makeGameEngine(const GameOptions& options);
void addGameScenarioActions(ScenarioActions& actions);

}  // namespace gold
