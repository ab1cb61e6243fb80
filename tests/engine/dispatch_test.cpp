/*
 * Checks which scripts the frame loop and the dispatch calls reach. Each test adds its objects in
 * code on top of SceneA, runs frames so that the added scripts are started, then sends taps or
 * presses by hand and reads counters the handlers raise. Those counters sit in the script where it
 * survives the test, and in a local of the test where a handler may destroy its own object.
 */
#include <gtest/gtest.h>

#include "engine/Dispatch.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

struct Tapped : Script {
    int taps = 0, downs = 0;
    bool destroyOnTap = false, hideOnTap = false;
    int* heard = nullptr;  // outlives the script
    void onTapped() override {
        ++taps;
        // Counted before either flag acts, because no member may be read once the object is
        // destroyed below.
        if (heard) ++*heard;
        if (hideOnTap) object().setActive(false);
        if (destroyOnTap) world::destroyNow(object());  // this script is gone after it
    }
    void onPointerDown(const PointerEvent&) override { ++downs; }
};

struct Dispatch : ::testing::Test {
    TestEngine te;
    void SetUp() override { te->loadNow("SceneA"); }
};

// The frame loop learns which steps a script's class leaves empty and skips them, so a step
// written lower in a class chain, or the other steps of a script, must still run every frame.
struct QuietBase : Script {};
struct Counting : QuietBase {
    int updates = 0, afterUpdates = 0;
    void update() override { ++updates; }
    void afterUpdate() override { ++afterUpdates; }
};
struct OnlyUpdate : Script {
    int updates = 0;
    void update() override { ++updates; }
};

TEST_F(Dispatch, StepsLeftEmptyAreSkippedAndWrittenOnesRunEveryFrame) {
    SceneObject& o = world::create("Stepper");
    auto& counting = o.add<Counting>();
    auto& onlyUpdate = o.add<OnlyUpdate>();
    auto& quiet = o.add<QuietBase>();
    te.frames(4);
    EXPECT_EQ(counting.updates, 4);
    EXPECT_EQ(counting.afterUpdates, 4);
    EXPECT_EQ(onlyUpdate.updates, 4);
    // A set bit in idleSteps marks a step the class leaves empty, so 0 here means update is
    // written and has to run.
    EXPECT_EQ(onlyUpdate.idleSteps() & Script::kIdleUpdate, 0);
    EXPECT_NE(onlyUpdate.idleSteps() & Script::kIdleAfterUpdate, 0);
    EXPECT_EQ(quiet.idleSteps() & (Script::kIdleUpdate | Script::kIdleAfterUpdate),
              Script::kIdleUpdate | Script::kIdleAfterUpdate);
}


TEST_F(Dispatch, OnlyEnabledStartedScriptsOfAnActiveObjectHear) {
    SceneObject& o = world::create("Target");
    auto& collider = o.add<BoxCollider>();  // a tap needs something to hit
    auto& disabled = o.add<Tapped>();
    auto& started = o.add<Tapped>();
    disabled.setEnabled(false);
    te.frames(1);
    auto& fresh = o.add<Tapped>();  // not started until the next frame
    dispatch::tap(o);
    dispatch::pointerDown(o, {});
    EXPECT_EQ(disabled.taps, 0);
    EXPECT_EQ(fresh.taps, 0);
    EXPECT_EQ(started.taps, 1);
    EXPECT_EQ(started.downs, 1);
    o.setActive(false);
    dispatch::tap(o);
    EXPECT_EQ(started.taps, 1) << "a hidden object hears nothing";
    o.setActive(true);
    collider.setEnabled(false);
    dispatch::tap(o);
    EXPECT_EQ(started.taps, 1) << "nor one whose collider is off";
    dispatch::pointerDown(o, {});
    EXPECT_EQ(started.downs, 2) << "widgets are pressed without colliders";
}

TEST_F(Dispatch, AHandlerThatDestroysOrHidesItsObjectStopsTheRest) {
    for (bool destroy : {true, false}) {
        SceneObject& o = world::create("Target");
        o.add<BoxCollider>();
        auto& first = o.add<Tapped>();
        auto& second = o.add<Tapped>();
        (destroy ? first.destroyOnTap : first.hideOnTap) = true;
        // These counts live in the test because, in the destroy round, first and second refer to
        // freed scripts once the tap returns.
        int firstHeard = 0, secondHeard = 0;
        first.heard = &firstHeard;
        second.heard = &secondHeard;
        // Starts both scripts. Without this frame neither would hear the tap, and the 0 expected
        // of second would prove nothing.
        te.frames(1);
        dispatch::tap(o);
        EXPECT_EQ(firstHeard, 1);
        EXPECT_EQ(secondHeard, 0) << (destroy ? "destroyed" : "hidden");
    }
}

}  // namespace
}  // namespace gold::test
