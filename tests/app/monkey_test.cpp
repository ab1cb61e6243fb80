// The monkey on the test scenes: what it reports when an invariant breaks, and that a seed
// plays the same run again.
#include <gtest/gtest.h>

#include "app/monkey/Monkey.h"
#include "app/monkey/MonkeyChecks.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {

const std::filesystem::path kSource = GOLDROAD_SOURCE_DIR;

struct MonkeyFixture : ::testing::Test {
    // Each run on a data folder of its own: what a run saves shapes the next one.
    std::vector<std::unique_ptr<TempDir>> folders;
    GameOptions options() {
        GameOptions o;
        o.dataDir = folders.emplace_back(std::make_unique<TempDir>())->path;
        o.scenesDir = testScenesDir();
        o.settingsFile = kSource / "tests/monkey/stand_ins.toml";
        return o;
    }
    std::vector<ScenarioStep> standIns(const std::string& extra = {}) {
        std::string text = "scene stand-in Openloading ScreenConsent\n"
                           "scene stand-in StartSceneAccueil ScreenStart\n"
                           "scene stand-in DescScene ScreenDesc\n"
                           "scene stand-in FirstSceneSplash FlowSplash1\n"
                           "scene stand-in FirstScene FlowHeroLevel1\n"
                           "scene stand-in Transaction ScreenLoading\n"
                           "scene stand-in SeconSceneSplash FlowSplash2\n"
                           "scene stand-in SecondScene FlowHeroLevel2\n";
        return parseScenario(text + extra);
    }
    MonkeyReport play(std::uint64_t seed, std::uint64_t frames, const std::string& extra = {}) {
        MonkeyConfig c;
        c.seed = seed;
        c.frames = frames;
        c.replay = "goldroad --monkey";
        return playMonkey(options(), c, standIns(extra), "prelude");
    }
};

}  // namespace

TEST_F(MonkeyFixture, PlaysTheWholeFlowOfTheStandInsWithEveryInvariantHeld) {
    MonkeyReport r = play(9, 20000);
    EXPECT_TRUE(r.held) << r.failure;
    EXPECT_EQ(r.frames, 20000u);
    // A random player gets from the consent screen through level one to level two.
    for (const char* scene : {"Openloading", "StartSceneAccueil", "FirstSceneSplash", "FirstScene", "SecondScene"})
        EXPECT_TRUE(r.framesByScene.count(scene)) << scene << " never played";
    for (const char* kind : {"press", "tap", "meet", "ads"}) EXPECT_GT(r.inputsByKind[kind], 0u) << kind;
}

TEST_F(MonkeyFixture, TheSameSeedPlaysTheSameRun) {
    MonkeyReport a = play(5, 4000), b = play(5, 4000), c = play(6, 4000);
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_EQ(a.framesByScene, b.framesByScene);
    EXPECT_EQ(a.inputs, b.inputs);
    EXPECT_NE(a.digest, c.digest);
}

// Each broken rule stops the run at its frame, naming it, the seed and the inputs before it.
TEST_F(MonkeyFixture, ABrokenInvariantStopsTheRunAndNamesIt) {
    struct Case {
        const char* prelude;
        const char* invariant;
        const char* detail;
    };
    const Case cases[] = {
        {"set state EarnCoin.score -1\n", "coins never below 0", "EarnCoin.score is -1"},
        {"set state StartLevel2.coins -5\n", "coins never below 0", "StartLevel2.coins is -5"},
        {"set state StartLevel1.a 4\n", "lives 0 to 3", "StartLevel1.a is 4"},
        {"set state StartLevel2.a -1\n", "lives 0 to 3", "StartLevel2.a is -1"},
        {"timescale 0.5\n", "the time scale 0 or 1", "the time scale is 0.5"},
        // An empty scene with the clock stopped: nothing could ever start it again.
        {"load FlowEmpty\nwait 1 frames\ntimescale 0\n", "no scene stuck with time stopped", "with no button that can be pressed"},
        // The physics world refuses a second body on one object with an error line.
        {"load TwoBodies\n", "no error log line unless an input caused it", "a second RigidBody on one object is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prelude);
        MonkeyReport r = play(42, 2000, c.prelude);
        ASSERT_FALSE(r.held);
        EXPECT_EQ(r.invariant, c.invariant);
        EXPECT_NE(r.failure.find(c.detail), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find("seed 42"), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find("at frame "), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find("last inputs:"), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find("replay: goldroad --monkey"), std::string::npos) << r.failure;
        EXPECT_LT(r.frames, 2000u);
    }
}

// A panel may come up a moment after the clock stops; a button that can be pressed is a way
// back, but not for ever.
TEST(MonkeyChecksTest, StoppedTimeNeedsAWayBackWithinTheGrace) {
    TestEngine e;
    e->loadFromText(R"({ "objects": [
        { "name": "P", "components": [ { "type": "Probe" } ] },
        { "name": "B", "components": [ { "type": "Button", "target": "P", "script": "Probe", "operation": "Ping" } ] } ] })",
                    "stopped.json", "Stopped");
    e.frames(1);
    e->time().setTimeScale(0);
    MonkeyChecks checks(10, 50);
    for (int i = 0; i < 50; ++i) ASSERT_FALSE(checks.check(*e)) << "frame " << i;
    auto broken = checks.check(*e);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->detail.find("although buttons were pressed"), std::string::npos) << broken->detail;

    checks.reset();
    world::find("B").setActive(false);
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(checks.check(*e)) << "frame " << i;
    broken = checks.check(*e);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->detail.find("no button that can be pressed"), std::string::npos) << broken->detail;

    // The clock running again clears both counts.
    e->time().setTimeScale(1);
    EXPECT_FALSE(checks.check(*e));
    e->time().setTimeScale(0);
    EXPECT_FALSE(checks.check(*e));
}

TEST(MonkeyErrorWatch, AnAnnouncedErrorPassesOnceAndAnyOtherIsKept) {
    ErrorWatch w;
    w.excuse("The ad failed to be shown.");
    w.write({LogLevel::Error, "The ad failed to be shown.", {}});
    w.write({LogLevel::Warning, "a warning is no error", {}});
    EXPECT_FALSE(w.takeUnexcused());
    w.write({LogLevel::Error, "The ad failed to be shown.", {}});
    w.write({LogLevel::Error, "a second error", "Barrel"});
    EXPECT_EQ(w.takeUnexcused(), "The ad failed to be shown.");
    EXPECT_FALSE(w.takeUnexcused());
}

}  // namespace gold::test
