#include "game/hero/FixedTouchField.h"

#include "platform/Input.h"

namespace gold {

void FixedTouchField::onPointerDown(const PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = {};
        return;
    }
    // Its own finger when it is still down, else the mouse.
    const Touch* t = input().touch(PointerId);
    Vec2 now = t ? t->position : input().mousePosition();
    TouchDist = now - PointerOld;
    PointerOld = now;
}

}  // namespace gold
