// Contacts delivered without a physics step (scenario steps, the monkey) name the collider that
// touches, as the physics world does: a trigger entry names the volume's trigger and the
// visitor's solid collider, a contact the first enabled solid collider of each side.
#include <gtest/gtest.h>

#include "app/scenario/Scenario.h"
#include "engine/physics/install_physics.h"
#include "game/core/GameState.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

TEST(ContactDelivery, AMeetingNamesTheTouchingColliderNotTheFirst) {
    resetGameState();
    ScenarioActions actions;
    addCoreScenarioActions(actions);
    addHeroScenarioActions(actions);
    ScenarioRun run(
        [](std::shared_ptr<LogSink> capture) {
            EngineConfig c;
            c.scenesDir = testScenesDir();
            c.logSinks.push_back(std::move(capture));
            auto e = std::make_unique<Engine>(std::move(c), &registerTestGame);
            installPhysics(*e);
            e->setBuildList({"TwoColliders"});
            return e;
        },
        actions);
    // Each side's first collider is the wrong one: the gate's is solid, the walker's switched off.
    std::string failure;
    try {
        run.run(parseScenario("wait 1 frames\n"
                              "trigger enter Gate Walker\n"
                              "expect log \"walker enters Gate by its trigger sphere\"\n"
                              "expect log \"gate enters Walker by its solid capsule\"\n"
                              "contact begin Walker Gate\n"
                              "expect log \"walker touches Gate by its solid box\"\n"
                              "expect log \"gate touches Walker by its solid capsule\"\n"),
                "meet.scn");
    } catch (const ScenarioFailure& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace gold::test
