/*
 * Samples clips directly and steps a ClipPlayer at 60 frames a second to check which clip drives
 * the pose, how changes are blended and when a played state ends. Each step takes a
 * LocomotionInput: forward amount, grounded, crouching and vertical speed. A state started with
 * play() covers the locomotion pose until it ends, and state() is empty again afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/ClipPlayer.h"

namespace gold {
namespace {

// One joint; each clip turns it to a known angle about x, so the pose tells which clip shows.
Figure figure() {
    // A key is its time in seconds followed by x, y and z, in degrees for a rotation. A track with
    // a single key keeps that value for the whole clip.
    return parseFigure(nlohmann::json::parse(R"({
      "figure": "t",
      "parts": [ {"name": "J", "mesh": "cube", "pivot": [0, 0, 0]} ],
      "locomotion": {"idle": "Idle", "walk": "Walk", "run": "Run", "jump": "Jump", "crouch": "Crouch"},
      "clips": [
        {"name": "Idle", "length": 1, "end": "loop", "tracks": [{"part": "J", "rotation": [[0, 0, 0, 0]]}]},
        {"name": "Walk", "length": 1, "end": "loop", "tracks": [{"part": "J", "rotation": [[0, 20, 0, 0]]}]},
        {"name": "Run", "length": 0.5, "end": "loop", "tracks": [{"part": "J", "rotation": [[0, 40, 0, 0]]}]},
        {"name": "Jump", "length": 1, "end": "hold", "tracks": [{"part": "J", "rotation": [[0, 60, 0, 0], [1, 80, 0, 0]]}]},
        {"name": "Crouch", "length": 1, "end": "loop", "tracks": [{"part": "J", "position": [[0, 0, -0.5, 0]]}]},
        {"name": "Punch", "length": 0.6, "end": "once", "tracks": [{"part": "J", "rotation": [[0, 70, 0, 0]]}]},
        {"name": "Dying", "length": 1, "end": "hold", "tracks": [{"part": "J", "rotation": [[0, 0, 0, 0], [1, -70, 0, 0]]}]},
        {"name": "Spin", "length": 2, "end": "loop", "tracks": [{"part": "J", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 0, 0]]}]}
      ]})"), "t.json");
}

// Brings an angle above 180 into the negative range so it compares with the keys: 290 becomes -70,
// while 180 stays as it is.
float signedDegrees(float d) { return d > 180 ? d - 360 : d; }
float angleX(const Pose& p) { return signedDegrees(p[0].rotation.toEuler().x); }

class Player : public ::testing::Test {
protected:
    // Must stay declared before player, which is built from it; members are initialised in the
    // order they are declared.
    Figure fig = figure();
    ClipPlayer player{fig};
    void run(float seconds, LocomotionInput in = {}) {
        // Adding a half rounds to the nearest whole frame, so a product just under a whole number
        // loses none: 0.2 s gives 12 frames and 0.05 s gives 3.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) player.advance(1 / 60.0f, in);
    }
};

TEST_F(Player, SamplesBetweenKeysAndWrapsLoops) {
    Pose pose(1);
    const FigureClip& spin = *fig.clip("Spin");
    // Halfway between the keys at 0 s and 1 s, so halfway from 0 to 90 degrees.
    sampleClip(spin, 0.5f, pose);
    EXPECT_NEAR(pose[0].rotation.toEuler().y, 45, 0.5f);
    sampleClip(spin, 2.5f, pose);  // a loop wraps
    EXPECT_NEAR(pose[0].rotation.toEuler().y, 45, 0.5f);
    sampleClip(*fig.clip("Dying"), 5, pose);  // others hold the last key
    EXPECT_NEAR(angleX(pose), -70, 0.5f);
}

TEST_F(Player, MotorParametersPickAndBlendLocomotion) {
    struct Case {
        LocomotionInput in;
        float x, y;
    };
    const Case cases[] = {
        {{0, true, false, 0}, 0, 0},      // idle
        {{0.5f, true, false, 0}, 20, 0},  // walk
        {{0.75f, true, false, 0}, 30, 0}, // halfway to a run
        {{1, true, false, 0}, 40, 0},     // run
        {{1, false, false, 6}, 60, 0},    // rising: start of the jump
        {{1, false, false, -6}, 80, 0},   // falling: its end
        {{0, true, true, 0}, 0, -0.5f},   // crouching lowers the joint
    };
    for (const Case& c : cases) {
        // All rows share one player, so each starts from the pose the row before left; two seconds
        // outlast the blend between them. At 0.75 forward, midway between the walk at 0.5 and the
        // run at 1, 20 and 40 degrees mix to 30.
        run(2, c.in);
        EXPECT_NEAR(angleX(player.pose()), c.x, 1) << c.in.forward << " " << c.in.grounded;
        EXPECT_NEAR(player.pose()[0].offset.y, c.y, 0.01f);
    }
}

TEST_F(Player, LocomotionChangesAreBlendedNotCut) {
    run(1);
    // One frame of full forward after idling: the joint has left 0 but is still far from the 40
    // degrees of the run.
    player.advance(1 / 60.0f, {1, true, false, 0});
    const float a = angleX(player.pose());
    EXPECT_GT(a, 0.5f);
    EXPECT_LT(a, 10);
}

TEST_F(Player, AStatePlaysOverLocomotionThenFadesBack) {
    run(1);
    ASSERT_TRUE(player.play("Punch"));
    player.advance(1 / 60.0f, {});
    EXPECT_LT(angleX(player.pose()), 20);  // fading in from the pose it was in
    run(0.2f);
    EXPECT_NEAR(angleX(player.pose()), 70, 1);
    EXPECT_EQ(player.state(), "Punch");
    // About 0.7 s since play(), past the 0.6 s of the clip and its fade back to idle.
    run(0.5f);
    EXPECT_NEAR(angleX(player.pose()), 0, 1);
    EXPECT_EQ(player.state(), "");
}

TEST_F(Player, HoldClipsStayOnTheirLastPose) {
    player.play("Dying");
    // Full forward input would show the run at 40 degrees if the held state let go after its 1 s.
    run(3, {1, true, false, 0});
    EXPECT_NEAR(angleX(player.pose()), -70, 1);
    EXPECT_EQ(player.state(), "Dying");
}

TEST_F(Player, AStateWithNoClipChangesNothing) {
    player.play("Punch");
    run(0.3f);
    EXPECT_FALSE(player.play("Moonwalk"));
    // About 0.35 s into the 0.6 s punch, so it is still at full strength if the refused play()
    // left it alone.
    run(0.05f);
    EXPECT_EQ(player.state(), "Punch");
    EXPECT_NEAR(angleX(player.pose()), 70, 1);
}

}  // namespace
}  // namespace gold
