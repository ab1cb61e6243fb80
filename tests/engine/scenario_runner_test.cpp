/*
 * Runs short scenario texts against a small test game and checks the outcome as one string, either
 * "passed" or the failure's message. runText parses the text and hands ScenarioRun a factory for
 * engines, and failureOf turns a ScenarioFailure into its text. Game state outlives an engine, so
 * the tests reset it before they run a scenario.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/scenario/Scenario.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {
// dataDir stays empty unless a test is about saving.
void runText(const std::string& text, const std::filesystem::path& dataDir = {}) {
    ScenarioActions actions;
    addCoreScenarioActions(actions);
    addPhysicsScenarioActions(actions);
    // The run gets a factory and not a finished engine, because it supplies the log sink that the
    // engine must write to for the log checks to see its lines.
    ScenarioRun run(
        [&](std::shared_ptr<LogSink> capture) {
            EngineConfig c;
            c.dataDir = dataDir;
            c.scenesDir = testScenesDir();
            c.logSinks.push_back(std::move(capture));
            auto e = std::make_unique<Engine>(std::move(c), &registerTestGame);
            // The order counts: SceneA is at build index 0, where a run starts.
            e->setBuildList({"SceneA", "SceneB"});
            return e;
        },
        actions);
    // The name given here is the one that failure messages put before the line number.
    run.run(parseScenario(text), "check.scn");
}

// Catches errors from parsing as well as from steps. Any other exception passes through and fails
// the test.
std::string failureOf(const std::string& text, const std::filesystem::path& dataDir = {}) {
    try {
        runText(text, dataDir);
    } catch (const ScenarioFailure& e) {
        return e.what();
    }
    // A scenario that should fail but does not gives this text, which then shows up in the
    // mismatch.
    return "passed";
}
}  // namespace

// The score of 12 must be back at 0 after the relaunch. One "start A" was already seen before it,
// so a count of 1 at the end means the lines of the two launches are not added up.
TEST(ScenarioRunner, PassingRunWithQuotedTexts) {
    resetGameState();
    EXPECT_EQ(failureOf("# starts at build index 0\n"
                        "wait 2 frames\n"
                        "expect scene SceneA\n"
                        "expect log \"start A\"\n"
                        "expect no-log \"start B\"\n"
                        "set state EarnCoin.score 12\n"
                        "relaunch\n"
                        "expect state EarnCoin.score 0\n"
                        "wait 1 frames\n"
                        "expect log-count \"start A\" 1\n"),
              "passed");
}

TEST(ScenarioRunner, FailuresNameTheLineAndWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (auto [text, message] : std::initializer_list<Case>{
             {"wait 1 frames\n\nexpect scene SceneB\n", "check.scn:3: expect scene SceneB\n  expected scene \"SceneB\", the scene is \"SceneA\""},
             {"press Nothing\n", "check.scn:1: press Nothing\n  no active object named \"Nothing\""},
             {"fly away\n", "check.scn:1: fly away\n  unknown action \"fly\""},
             {"wait soon\n", "\"soon\" is not a number"},
             {"expect state Nobody.field 1\n", "unknown game-state field \"Nobody.field\""},
             {"set state StartLevel1.a many\n", "expected a whole number, got \"many\""},
             {"expect log \"unterminated\n", "line 1: unterminated quoted text"},
             // a check without its text must not read past its words
             {"expect log\n", "check.scn:1: expect log\n  usage: expect log \"TEXT\""},
             {"expect no-log\n", "usage: expect no-log \"TEXT\""},
             {"expect log-count\n", "usage: expect log-count \"TEXT\" N"},
             // numbers beyond what they go into are errors, never wrapped
             {"wait 1e300 frames\n", "\"1e300\" is not a frame count: expected a whole number from 0 to 2147483647"},
             {"wait 3000000000 frames\n", "is not a frame count"},
             {"wait 2.5 frames\n", "is not a frame count"},
             {"wait -1\n", "\"-1\" is not a number of seconds"},
             {"wait 1e300\n", "is not a number of seconds"},
             {"pref set npa 4294967296\n", "\"4294967296\" is not a preference value"},
             {"touch down 1e10 0 0\n", "is not a touch id"},
             {"touch down 1 1e300 0\n", "is not a screen position"},
             {"timescale 1e300\n", "is not a time scale"},
             {"wait 1 frames\nplace A 1e300 0 0\n", "\"1e300\" is out of range (a float holds at most about 3.4e38)"},
             {"wait 1 frames\nload SceneZ\n", "check.scn:2: load SceneZ\n  no scene \"SceneZ\" in "}}) {
        // Needed for each case, since a step may have changed the shared state before its scenario
        // failed.
        resetGameState();
        std::string got = failureOf(text);
        EXPECT_NE(got.find(message), std::string::npos) << got;
    }
}

TEST(ScenarioRunner, AFailedSaveFailsTheStepThatCausedIt) {
    resetGameState();
    TempDir dir;
    std::ofstream(dir.path / "file") << "x";  // a data folder that can never be made
    // The parent is a plain file, so making this folder fails even for root, unlike a folder that
    // is merely read-only.
    const auto data = dir.path / "file" / "data";
    const std::string got = failureOf("pref set npa 1\nexpect pref npa 1\n", data);
    EXPECT_NE(got.find("check.scn:1: pref set npa 1\n  cannot write " + (data / "prefs.json").string()), std::string::npos)
        << got;
}

}  // namespace gold::test
