#pragma once
// Puts the game together: the engine with its modules, the game's registry, the scenario verbs.
#include <filesystem>
#include <memory>
#include <string>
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
    std::filesystem::path recordFile;           // --record: the run is written here when it ends
    std::shared_ptr<const struct Recording> replay;  // --replay: the run to play back
    std::string replayName;                     // its file, for messages
};

// Throws std::runtime_error on a bad settings file.
std::unique_ptr<Engine> makeGameEngine(const GameOptions& options);
void addGameScenarioActions(ScenarioActions& actions);

}  // namespace gold
