/*
 * Checks how the hero's control turns the stick, the jump button and the jump key into movement,
 * with and without a camera. Each test builds the scene, sets the controls, steps frames, then
 * reads the control's own direction or the hero's position and vertical speed. Frames come at 60 a
 * second and physics steps at 50, so a single frame may hold no step; tests that read a result of
 * physics step several.
 */
#include <cmath>

#include "tests/hero/HeroFixture.h"

namespace gold {
namespace {

// Compared as a whole with the logged text, so any change to the wording has to be made in both
// places.
const char* kWarning =
    "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
    "camera-relative controls.";

class UserControl : public HeroFixture {};

TEST_F(UserControl, JoystickUpUnderAPitchedCameraMovesAlongItsFlattenedForward) {
    heroScene(kPitchedCamera);
    stick().hold({0, 1});
    // Three frames last 0.05 s, which holds at least two physics steps, so the move has been
    // worked out from the held stick.
    frames(3);
    EXPECT_TRUE(near(control().m_CamForward, {0, 0, 1}, 1e-5f));
    // The camera is pitched by 45 degrees, so its raw forward has only about 0.71 along z. A
    // length of 1 here shows the pitch does not slow the hero down.
    EXPECT_TRUE(near(control().m_Move, {0, 0, 1}, 1e-5f));
    EXPECT_NEAR(control().m_Move.length(), 1, 1e-5f);
}

TEST_F(UserControl, DiagonalRimGoesHalfwayBetweenForwardAndRightAtLengthOne) {
    // A camera turned as well as pitched: flattened forward and right are no longer the axes.
    heroScene(R"({"name": "Camera", "tag": "MainCamera", "rotation": [45, 60, 0], "components": [{"type": "Camera"}]})");
    stick().hold({3, 3});  // beyond the rim: clamped onto it
    EXPECT_NEAR(stick().horizontal(), std::sqrt(0.5f), 1e-6f);
    frames(3);
    // Only the 60 degree turn is used: the 45 degree pitch drops out when forward and right are
    // flattened.
    Quat yaw = Quat::axisAngle({0, 1, 0}, 60);
    Vec3 halfway = (yaw.rotate({0, 0, 1}) + yaw.rotate({1, 0, 0})).normalized();
    EXPECT_TRUE(near(control().m_Move, halfway, 1e-5f));
    EXPECT_NEAR(control().m_Move.length(), 1, 1e-5f);
}

TEST_F(UserControl, ReleasedJoystickStandsTheHeroStill) {
    heroScene(kPitchedCamera);
    stick().hold({0, 1});
    frames(30);
    stick().release();
    // Lets the release reach the control and the hero come to rest before his place is noted.
    frames(3);
    EXPECT_EQ(control().m_Move, (Vec3{}));
    Vec3 at = hero().transform().position();
    frames(30);
    EXPECT_TRUE(near(hero().transform().position(), at, 1e-3f));
}

TEST_F(UserControl, WithoutACameraTheHeroMovesInWorldAxesAfterOneWarning) {
    heroScene("");
    // The scene's start has already logged the warning, before any stick input. The same count at
    // the end of the test shows that moving without a camera does not repeat it.
    EXPECT_EQ(log->count(kWarning), 1u);
    ASSERT_TRUE(log->contains(kWarning));
    for (auto& l : log->lines)
        if (l.text == kWarning) {
            EXPECT_EQ(l.level, LogLevel::Warning);
            EXPECT_EQ(l.context, "ThirdPersonController");
        }
    stick().hold({0, 1});
    frames(60);
    EXPECT_TRUE(near(control().m_Move, {0, 0, 1}, 1e-6f));
    EXPECT_GT(hero().transform().position().z, 2);
    stick().hold({1, 0});
    frames(2);
    EXPECT_TRUE(near(control().m_Move, {1, 0, 0}, 1e-6f));
    EXPECT_EQ(log->count(kWarning), 1u);
}

TEST_F(UserControl, AnObjectTaggedMainCameraWithoutACameraIsNoCamera) {
    heroScene(R"({"name": "Eye", "tag": "MainCamera", "rotation": [0, 90, 0]})");
    // The tag alone is not enough: the object has no Camera component, so the warning comes as if
    // there were none.
    EXPECT_EQ(log->count(kWarning), 1u);
}

TEST_F(UserControl, ATapShorterThanAFrameGivesNoJump) {
    heroScene(kPitchedCamera);
    frames(10);
    ASSERT_TRUE(motor().isGrounded());
    const float y = hero().transform().position().y;
    jumpButton().onPointerDown({});
    // Press and release both fall between two frames, so Pressed is false again before a frame can
    // read it.
    jumpButton().onPointerUp({});
    frames(30);
    EXPECT_NEAR(hero().transform().position().y, y, 0.01f);
}

TEST_F(UserControl, HeldJumpButtonJumpsAgainOnLanding) {
    heroScene(kPitchedCamera);
    frames(10);
    jumpButton().onPointerDown({});
    float top = 0, lastVy = 0;
    int jumps = 0;
    // Four seconds with the button held, long enough for several jumps one after the other.
    for (int i = 0; i < 240; ++i) {
        frames(1);
        top = std::max(top, hero().transform().position().y);
        float vy = hero().get<RigidBody>()->velocity().y;
        if (vy > lastVy + 3) ++jumps;
        lastVy = vy;
    }
    EXPECT_GT(top, 0.5f);
    EXPECT_GE(jumps, 3);
    jumpButton().onPointerUp({});
    // Two seconds to finish the last jump; with the button up, the hero must land and stay down.
    frames(120);
    EXPECT_TRUE(motor().isGrounded());
    EXPECT_NEAR(hero().transform().position().y, 0, 0.05f);
}

TEST_F(UserControl, TheJumpKeyOfTheInputLayerAlsoJumps) {
    heroScene(kPitchedCamera);
    frames(10);
    engine->input().pressKey("space");
    frames(10);
    EXPECT_GT(hero().transform().position().y, 0.3f);
}

// At 60 frames and 50 physics steps a second, one frame in six has no step. A one-frame press of
// the input layer's jump (keyboard or gamepad) must jump at every place in that cycle.
TEST_F(UserControl, AOneFrameJumpKeyPressJumpsAtEveryFramePhase) {
    for (const char* key : {"space", "pad_a"})
        for (int phase = 0; phase < 6; ++phase) {
            SCOPED_TRACE(std::string(key) + " at phase " + std::to_string(phase));
            heroScene(kPitchedCamera);
            // Half a second to settle on the ground. The loop below then adds up to five frames
            // until the frame count leaves the wanted remainder by 6, so the six rounds press the
            // key at each place in the cycle.
            frames(30);
            while (engine->time().frameCount() % 6 != static_cast<std::uint64_t>(phase)) frames(1);
            ASSERT_TRUE(motor().isGrounded());
            engine->input().pressKey(key);
            frames(1);
            engine->input().releaseKey(key);
            float top = 0;
            int launches = 0;
            float lastVy = 0;
            for (int i = 0; i < 90; ++i) {
                frames(1);
                top = std::max(top, hero().transform().position().y);
                float vy = hero().get<RigidBody>()->velocity().y;
                // Landing takes the speed from, say, -4 to 0, a large rise that ends below 3, so
                // it does not count. A launch goes from about 0 to above 3 and counts once, since
                // the next frame's last speed is already over 1.
                if (vy > 3 && lastVy <= 1) ++launches;  // leaving the ground, not landing
                lastVy = vy;
            }
            EXPECT_GT(top, 0.3f);
            EXPECT_EQ(launches, 1);  // kept until one step takes it, not beyond
        }
}

// The jump button's script sets the press every frame; without it, the control alone must let
// one physics step use the press up.
TEST_F(UserControl, OnePressJumpsOnceWithoutTheJumpButtonsScript) {
    heroScene(kPitchedCamera);
    // Switched off so that nothing copies the button into the control each frame, which would hide
    // a press that the control itself failed to clear.
    hero().get<JoyScript>()->setEnabled(false);
    frames(30);
    ASSERT_TRUE(motor().isGrounded());
    engine->input().pressKey("space");
    frames(1);
    engine->input().releaseKey("space");
    int launches = 0;
    float lastVy = 0;
    // Four seconds leave time to land and jump again, so a press that was kept too long would show
    // up as a second launch.
    for (int i = 0; i < 240; ++i) {
        frames(1);
        float vy = hero().get<RigidBody>()->velocity().y;
        if (vy > 3 && lastVy <= 1) ++launches;
        lastVy = vy;
    }
    EXPECT_EQ(launches, 1);
}

TEST_F(UserControl, NothingMovesWhileTimeStandsStill) {
    heroScene(kPitchedCamera);
    frames(5);
    engine->time().setTimeScale(0);
    stick().hold({0, 1});
    jumpButton().onPointerDown({});
    const Vec3 at = hero().transform().position();
    frames(60);
    // Compared exactly, with no margin: at time scale 0 the hero must not move at all, even with
    // stick and button held.
    EXPECT_EQ(hero().transform().position(), at);
    EXPECT_EQ(control().Vinput, 1);  // the controls are still copied
}

TEST_F(UserControl, MissingControlsLeaveTheirValuesAlone) {
    heroScene(kPitchedCamera);
    auto* joy = hero().get<JoyScript>();
    joy->LeftJoystick = nullptr;
    // A value the stick is not giving, so finding it unchanged after a frame shows that nothing
    // was copied over it. The button is still set, and its press must get through without the
    // stick.
    control().Hinput = 0.25f;
    jumpButton().Pressed = true;
    frames(1);
    EXPECT_EQ(control().Hinput, 0.25f);
    EXPECT_TRUE(control().m_Jump);
}

}  // namespace
}  // namespace gold
