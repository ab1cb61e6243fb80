#pragma once
// The fixed on-screen joystick: a round pad that stays where the scene puts it (its WidgetRect;
// the radius is half the smaller side). Screen positions are UI units (platform/Input.h): the
// 1280 x 720 reference screen with the origin at the bottom left, y upwards.
#include <string>

#include "platform/Math.h"
#include "platform/Script.h"

namespace gold {

class Joystick : public Script {
public:
    static constexpr bool kOnScreen = true;
    enum class Axes { Both, Horizontal, Vertical };

    float handleRange = 1.0f;  // how far the drawn handle travels, in pad radii
    float deadZone = 0.0f;     // deflections shorter than this (in pad radii) read as zero
    Axes axes = Axes::Both;

    // x to the right, y upwards; length at most 1; zero with no finger on the pad.
    Vec2 inputVector() const { return input_; }
    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    bool held() const { return held_; }
    // Held by a finger or the mouse (not by hold()).
    bool followsPointer() const { return followsPointer_; }
    // Where the handle is drawn, in pixels.
    Vec2 handlePosition() const;
    Vec2 centre() const;
    float radius() const;

    // A finger goes down on the pad and is followed each frame (touch `pointerId`, or the mouse
    // when no such touch exists), until it goes up.
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void update() override;
    // Holds the handle at a deflection given in pad radii (headless runs, scenarios).
    void hold(Vec2 deflection);
    void release();

    static bool parseAxes(const std::string& text, Axes& out);

private:
    void follow(Vec2 screenPosition);
    void setDeflection(Vec2 raw);

    Vec2 input_;
    bool held_ = false;
    bool followsPointer_ = false;
    int pointerId_ = 0;
};

}  // namespace gold
