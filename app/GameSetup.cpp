/*
 * Builds a game engine from GameOptions and gathers the scenario verbs of the game's parts. The
 * options become an EngineConfig, the engine is constructed with the game's registry, and the
 * modules are then installed into it.
 */
#include "app/GameSetup.h"

#include "app/scenario/Scenario.h"
#include "engine/animation/install_animation.h"
#include "engine/physics/install_physics.h"
#include "engine/services/install_services.h"
#include "game/GameRegistry.h"

namespace gold {

// recordFile, replay and replayName are not passed on here; a caller that records or replays has
// to act on them itself.
std::unique_ptr<Engine> makeGameEngine(const GameOptions& o) {
    EngineConfig c;
    c.dataDir = o.dataDir;
    c.scenesDir = o.scenesDir;
    c.settingsFile = o.settingsFile;
    c.gameSettings = gameSettingsText();
    c.seed = o.seed;
    c.headless = o.headless;
    c.realtime = o.realtime;
    c.saveData = o.saveData;
    c.logSinks = o.logSinks;
    auto engine = std::make_unique<Engine>(std::move(c), &registerGame);
    installPhysics(*engine);
    installDeviceServices(*engine);
    installAnimation(*engine);
    return engine;
}

void addGameScenarioActions(ScenarioActions& actions) {
    addCoreScenarioActions(actions);
    addPhysicsScenarioActions(actions);
    addServicesScenarioActions(actions);
    addHeroScenarioActions(actions);
    addFlowScenarioActions(actions);
    addAnimationScenarioActions(actions);
    addAutoplayScenarioActions(actions);
}

}  // namespace gold
