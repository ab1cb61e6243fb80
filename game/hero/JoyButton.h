#pragma once
#include "platform/Script.h"

namespace gold {

// A second button of the same kind as the jump button; nothing reads it.
class JoyButton : public Script {
public:
    bool Pressed = false;

    void onPointerDown(const PointerEvent&) override { Pressed = true; }
    void onPointerUp(const PointerEvent&) override { Pressed = false; }
};

}  // namespace gold
