// A scenario file: parsed and run on the game's scenes for a few hundred frames at most; a bad
// line fails the run with a message, never a crash.
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "app/scenario/Scenario.h"
#include "engine/services/DeviceServices.h"
#include "fuzz/FuzzTarget.h"
#include "game/core/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static gold::ScenarioActions actions = [] {
        gold::ScenarioActions a;
        gold::addGameScenarioActions(a);
        return a;
    }();
    std::vector<gold::ScenarioStep> steps;
    try {
        steps = gold::parseScenario(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const gold::ScenarioFailure&) {
        return 0;
    }
    gold::resetGameState();
    gold::clearDeviceOverrides();
    try {
        gold::ScenarioRun run(
            [](std::shared_ptr<gold::LogSink> capture) {
                gold::GameOptions o;
                o.logSinks.push_back(std::move(capture));
                return gold::makeGameEngine(o);
            },
            actions);
        run.setFrameLimit(600);
        run.run(steps, "fuzz.scn");
    } catch (const gold::ScenarioFailure&) {
    }
    gold::clearDeviceOverrides();
    return 0;
}
