/*
 * Drives the on-screen controls with pointer events and the input layer with keys, then reads back
 * what they report. A pointer event says which finger took a control, while its later positions
 * come from the engine's input, so tests that follow a finger feed both.
 */
#include <gtest/gtest.h>

#include "game/hero/FixedTouchField.h"
#include "platform/InputLayer.h"
#include "tests/hero/HeroFixture.h"

namespace gold {
namespace {

class Controls : public HeroFixture {};

struct StickCase {
    Vec2 finger;  // pixels from the pad's centre; the pad's radius is 100
    float deadZone;
    Joystick::Axes axes;
    Vec2 expected;
};

TEST_F(Controls, JoystickDeadZoneRimAndAxes) {
    heroScene("");
    // The finger's offset is divided by the radius and cut to length 1, then the unwanted axis is
    // dropped. {300, 400} has length 500 and gives {0.6, 0.8}; {-80, 60} gives -0.8 on the
    // horizontal axis alone. {5, 5} has length 0.07, under the dead zone of 0.1. Outside that zone
    // the value is not rescaled: 50 pixels give exactly 0.5.
    const StickCase cases[] = {
        {{0, 50}, 0.1f, Joystick::Axes::Both, {0, 0.5f}},
        {{5, 5}, 0.1f, Joystick::Axes::Both, {0, 0}},          // inside the dead zone
        {{300, 400}, 0.1f, Joystick::Axes::Both, {0.6f, 0.8f}}, // past the rim: length 1
        {{-80, 60}, 0.1f, Joystick::Axes::Horizontal, {-0.8f, 0}},
        {{-80, 60}, 0.1f, Joystick::Axes::Vertical, {0, 0.6f}},
        {{0, -100}, 0, Joystick::Axes::Both, {0, -1}},
    };
    Joystick& j = stick();
    const Vec2 c = j.centre();
    // The pad's anchor is 0.25 on both axes, which on a 1280 by 720 screen is {320, 180}.
    EXPECT_EQ(c, (Vec2{320, 180}));
    for (const auto& k : cases) {
        j.deadZone = k.deadZone;
        j.axes = k.axes;
        j.onPointerDown({1, c + k.finger});
        EXPECT_NEAR(j.inputVector().x, k.expected.x, 1e-5f) << k.finger.x << "," << k.finger.y;
        EXPECT_NEAR(j.inputVector().y, k.expected.y, 1e-5f) << k.finger.x << "," << k.finger.y;
        EXPECT_LE(j.inputVector().length(), 1.00001f);
        j.onPointerUp({1, c});
        EXPECT_EQ(j.inputVector(), (Vec2{}));
    }
}

TEST_F(Controls, JoystickFollowsItsFingerUntilItLifts) {
    heroScene("");
    Joystick& j = stick();
    const Vec2 c = j.centre();
    engine->input().setTouch({7, c + Vec2{0, 20}});
    j.onPointerDown({7, c + Vec2{0, 20}});
    engine->input().setTouch({7, c + Vec2{50, 0}});
    frames(2);  // the pad follows in one frame, the hero copies it in the same or the next
    EXPECT_NEAR(j.horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(control().Hinput, 0.5f, 1e-5f);
    // The touch itself is still down in the input, at {50, 0} from the centre; the pointer-up
    // alone must let go of the stick.
    j.onPointerUp({7, c});
    frames(2);
    EXPECT_EQ(control().Hinput, 0);
}

TEST_F(Controls, ButtonsArePressedWhileAFingerIsOnThem) {
    heroScene("");
    FixedButton& b = jumpButton();
    EXPECT_FALSE(b.Pressed);
    b.onPointerDown({});
    EXPECT_TRUE(b.Pressed);
    b.onPointerUp({});
    EXPECT_FALSE(b.Pressed);
}

TEST_F(Controls, TouchFieldMeasuresItsFingersMoveEachFrame) {
    heroScene("");
    auto& field = obj("JumpButton").add<FixedTouchField>();
    // The field joins a scene that is already running, so its start is run here, before the first
    // press.
    engine->runPendingStarts();
    field.onPointerDown({3, {100, 100}});
    engine->input().setTouch({3, {110, 95}});
    frames(1);
    // The move is measured from the press point: {110, 95} less {100, 100}. The next frame
    // measures from {110, 95}, and a finger at rest gives zero.
    EXPECT_EQ(field.TouchDist, (Vec2{10, -5}));
    frames(1);
    EXPECT_EQ(field.TouchDist, (Vec2{0, 0}));
    // Without its touch it follows the mouse.
    engine->input().endTouch(3);
    engine->input().moveMouse({200, 100});
    frames(1);
    // The last position is carried over from the finger to the mouse: {200, 100} less {110, 95}.
    EXPECT_EQ(field.TouchDist, (Vec2{90, 5}));
    field.onPointerUp({3, {}});
    frames(1);
    EXPECT_EQ(field.TouchDist, (Vec2{0, 0}));
    EXPECT_FALSE(field.Pressed);
}

TEST_F(Controls, InputLayerAxesAndButtons) {
    heroScene("");
    Input& in = engine->input();
    EXPECT_EQ(inputLayer().axis("Horizontal"), 0);
    in.pressKey("d");
    in.pressKey("s");
    EXPECT_EQ(inputLayer().axis("Horizontal"), 1);
    EXPECT_EQ(inputLayer().axis("Vertical"), -1);
    // "d" is still held, so the two directions cancel out to 0.
    in.pressKey("left");
    EXPECT_EQ(inputLayer().axis("Horizontal"), 0);
    in.pressKey("space");
    EXPECT_TRUE(inputLayer().buttonDown("Jump"));
    EXPECT_TRUE(inputLayer().button("Jump"));
    // The press outlives its frame until a physics step after it takes it.
    in.physicsStepTaken();
    // A step in the press's own frame does not use it up; the frame has to end and another step
    // has to follow. The key stays held throughout, so button remains true after buttonDown has
    // turned false.
    EXPECT_TRUE(inputLayer().buttonDown("Jump"));
    in.endFrame();
    EXPECT_TRUE(inputLayer().buttonDown("Jump"));
    in.physicsStepTaken();
    EXPECT_FALSE(inputLayer().buttonDown("Jump"));
    EXPECT_TRUE(inputLayer().button("Jump"));
    // An axis that is not set up reads 0, and two reads leave a single line in the log.
    EXPECT_EQ(inputLayer().axis("Fire"), 0);
    EXPECT_EQ(inputLayer().axis("Fire"), 0);
    EXPECT_EQ(log->count("Input axis \"Fire\" is not set up"), 1u);
}

}  // namespace
}  // namespace gold
