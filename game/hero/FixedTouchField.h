#pragma once
#include "platform/Script.h"

namespace gold {

// A touch area that measures how far its finger moved since the last frame.
class FixedTouchField : public Script {
public:
    Vec2 TouchDist;
    Vec2 PointerOld;
    int PointerId = 0;
    bool Pressed = false;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent&) override { Pressed = false; }
    void update() override;
};

}  // namespace gold
