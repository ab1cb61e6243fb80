#pragma once
#include "platform/Script.h"

namespace gold {

// The jump button: pressed while a finger is on it.
class FixedButton : public Script {
public:
    bool Pressed = false;

    void onPointerDown(const PointerEvent&) override { Pressed = true; }
    void onPointerUp(const PointerEvent&) override { Pressed = false; }
};

}  // namespace gold
