/*
 * Runs an engine with the animation module over a small scene and checks what the module does to
 * the scene's objects. For an Animator with a figure it builds child objects for the parts, then
 * poses them as frames are stepped, from locomotion or from a state started with play(). The parts
 * also follow the object's own Renderer and disappear with the object. Tests step at least one
 * frame before looking at parts, since SetUp() steps none. Spinning and bobbing objects are
 * checked in the same scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/animation/FigureAnimation.h"
#include "engine/animation/install_animation.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/Animator.h"
#include "platform/World.h"

namespace gold {
namespace {

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        EngineConfig c;
        // The test keeps its own share of the sink, so the lines logged while loading can be read
        // later.
        c.logSinks.push_back(log);
        engine = std::make_unique<Engine>(std::move(c), &registerGame);
        installAnimation(*engine);
        // Hero is the working case and lists just three states. Ghost names a figure that has no
        // file, and Plain has an animator with no figure; neither may disturb the others. Hero's
        // own Renderer draws no mesh and is there to switch and tint the parts.
        engine->loadFromText(R"({"objects": [
            {"name": "Hero", "position": [2, 0, 3], "components": [
              {"type": "Animator", "figure": "hero", "states": ["Punch", "Dying", "Kick"]},
              {"type": "Renderer", "mesh": "none"} ]},
            {"name": "Ghost", "components": [ {"type": "Animator", "figure": "nobody"} ]},
            {"name": "Plain", "components": [ {"type": "Animator", "states": ["Punch"]} ]},
            {"name": "Coin", "position": [0, 1, 0], "components": [ {"type": "Spin", "degreesPerSecond": 90} ]},
            {"name": "Bottle", "position": [0, 1, 0],
             "components": [ {"type": "Spin", "degreesPerSecond": 0, "bobHeight": 0.1, "bobSeconds": 2} ]}
          ]})", "test.json", "Test");
        engine->runPendingStarts();
    }
    void TearDown() override {
        // The engine and its scene go before the shared game state is cleared.
        engine.reset();
        resetGameState();
    }
    // The frame counts below take sixty steps to a second, so 30 frames are half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    SceneObject& hero() { return *world::findAny("Hero").get(); }
    Animator& anim() { return *hero().get<Animator>(); }
    // Returns null when the part does not exist, which tests use to check for absence; hero() and
    // anim() need their object to be there.
    SceneObject* part(const std::string& name) { return world::findAny("Hero/" + name).get(); }
    FigureAnimation& module() { return *engine->module<FigureAnimation>(); }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
};

TEST_F(Figures, BuildsThePartsUnderTheObjectWithTheirMeshes) {
    frames(1);
    SceneObject* hand = part("RightHand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->parent(), part("RightLowerArm"));
    EXPECT_EQ(part("Hips")->parent(), &hero());
    SceneObject* mesh = world::findAny("Hero/Head/mesh").get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get<Renderer>()->mesh, "cube");
    // Standing on the object's origin: the feet reach the ground, the head is up high.
    EXPECT_NEAR(world::findAny("Hero/LeftFoot/mesh")->transform().position().y, 0.04f, 0.02f);
    EXPECT_GT(mesh->transform().position().y, 1.5f);
    // Hero stands at x 2 in the scene, so the parts must be placed relative to it and not to the
    // world origin.
    EXPECT_NEAR(mesh->transform().position().x, 2, 0.1f);
}

TEST_F(Figures, PlayingAStateMovesThePartsAndEndsBackInLocomotion) {
    frames(10);
    const Quat rest = part("RightUpperArm")->transform().localRotation();
    anim().play("Punch");
    frames(14);  // the punch is out at about 0.22 s
    EXPECT_EQ(module().stateOf(anim()), "Punch");
    // The arm points forward: its hand is well ahead of the shoulder.
    const float ahead = part("RightHand")->transform().position().z - part("RightUpperArm")->transform().position().z;
    EXPECT_GT(ahead, 0.4f);
    // 54 frames since play(), or 0.9 s, which leaves time for the punch to end and fade out.
    frames(40);
    EXPECT_EQ(module().stateOf(anim()), "");
    const Quat back = part("RightUpperArm")->transform().localRotation();
    // A quaternion and its negative are the same rotation, so the size of their dot product is
    // compared: 1 means the arm is back where it rested.
    EXPECT_NEAR(std::abs(back.w * rest.w + back.x * rest.x + back.y * rest.y + back.z * rest.z), 1, 1e-2f);
}

TEST_F(Figures, AMissingStatePlaysNothing) {
    frames(5);
    anim().play("Victory");  // a clip of the figure, but not one of this animator's states
    anim().play("Moonwalk");
    frames(5);
    EXPECT_EQ(module().stateOf(anim()), "");
    world::findAny("Plain")->get<Animator>()->play("Punch");  // no figure: only the animator's record
    frames(1);
    // Without a figure no part objects are built, even after a state was played.
    EXPECT_EQ(world::findAny("Plain")->children().size(), 0u);
}

TEST_F(Figures, AStatePlayedBeforeThePartsExistStillPlays) {
    // No frame has been stepped since the scene loaded, so the request is made with nothing built
    // and must be kept until there is.
    anim().play("Dying");
    frames(120);
    EXPECT_EQ(module().stateOf(anim()), "Dying");
    EXPECT_LT(part("Hips")->transform().position().y, 0.4f);  // lying on the ground
}

TEST_F(Figures, StandsStillWhileTheGameIsPaused) {
    frames(2);
    anim().play("Kick");
    frames(6);
    engine->time().setTimeScale(0);
    // Read after the pause with no step between, so any difference later comes from the paused
    // frames.
    const Quat q = part("RightUpperLeg")->transform().localRotation();
    frames(30);
    const Quat now = part("RightUpperLeg")->transform().localRotation();
    // Compared exactly, with no tolerance: while paused the pose may not drift at all.
    EXPECT_TRUE(now.w == q.w && now.x == q.x && now.y == q.y && now.z == q.z);
    EXPECT_EQ(module().stateOf(anim()), "Kick");
}

TEST_F(Figures, TheObjectsRendererSwitchesAndTintsEveryPart) {
    frames(1);
    Renderer* own = hero().get<Renderer>();
    own->setEnabled(false);
    own->color = {1, 0, 0, 1};
    // The parts pick up changes to the object's Renderer when a frame is stepped, not at the
    // moment they are made.
    frames(1);
    Renderer* head = world::findAny("Hero/Head/mesh")->get<Renderer>();
    EXPECT_FALSE(head->enabled());
    // The tint has no green, so the part ends with none whether the tint replaces its colour or
    // multiplies it.
    EXPECT_EQ(head->color.g, 0);
    own->setEnabled(true);
    frames(1);
    EXPECT_TRUE(head->enabled());
}

TEST_F(Figures, ABadFigureIsLoggedOnceAndTheRestRuns) {
    // Several frames, so that an error repeated on each frame would raise the count above one.
    frames(5);
    int errors = 0;
    for (auto& l : log->lines)
        if (l.level == LogLevel::Error && l.text.find("figure not loaded") != std::string::npos) {
            ++errors;
            EXPECT_NE(l.text.find("nobody.json"), std::string::npos) << l.text;
            // The message names the missing file, and the context tells which object asked for it.
            EXPECT_EQ(l.context, "Ghost");
        }
    EXPECT_EQ(errors, 1);
    EXPECT_NE(part("Head"), nullptr);
}

TEST_F(Figures, PartsGoWithTheirObject) {
    frames(1);
    const std::size_t before = world::objectCount();
    world::destroyNow(hero());
    EXPECT_EQ(part("Head"), nullptr);
    // One call removes the object, its parts and their mesh objects, more than 30 in all.
    EXPECT_LT(world::objectCount(), before - 30);
    frames(2);  // the module no longer drives it
}

TEST_F(Figures, CoinsSpinAndBottlesBobInGameTimeOnly) {
    SceneObject* coin = world::findAny("Coin").get();
    SceneObject* bottle = world::findAny("Bottle").get();
    frames(30);  // a quarter of a bob: at the top
    EXPECT_NEAR(bottle->transform().position().y, 1.1f, 0.01f);
    frames(30);  // one second: a quarter turn from facing z, and the bottle back halfway
    EXPECT_NEAR(coin->transform().forward().x, 1, 0.03f);
    EXPECT_NEAR(bottle->transform().position().y, 1.0f, 0.01f);
    // At 1.5 s, three quarters of the 2 s bob, the bottle is at its lowest: 1 - 0.1 = 0.9.
    frames(30);
    EXPECT_NEAR(bottle->transform().position().y, 0.9f, 0.01f);
    engine->time().setTimeScale(0);
    // The coin was turning until now, so an unchanged direction after 30 more frames shows that
    // spinning follows game time.
    const Vec3 f = coin->transform().forward();
    frames(30);
    EXPECT_EQ(coin->transform().forward().x, f.x);
    EXPECT_NEAR(bottle->transform().position().y, 0.9f, 0.01f);
}

}  // namespace
}  // namespace gold
