/*
 * Feeds the input layer's two movement axes to the first enabled Joystick in draw order, and
 * presses buttons found by their role. driven_ links one frame to the next: it marks the stick
 * held from here, so only that one is ever released.
 */
#include "engine/ui/DesktopControls.h"

#include "engine/Engine.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/InputLayer.h"
#include "platform/Joystick.h"
#include "platform/Widgets.h"

namespace gold {

void DesktopControls::driveJoystick() {
    Vec2 v{inputLayer().axis("Horizontal"), inputLayer().axis("Vertical")};
    // Two keys at once give (1, 1), length 1.41, scaled to about (0.71, 0.71); a half-pushed stick
    // keeps its length.
    if (v.length() > 1) v = v * (1.0f / v.length());
    Joystick* stick = nullptr;
    for (SceneObject* o : widgetsInDrawOrder(engine_))
        if (auto* j = o->get<Joystick>(); j && j->enabled()) {
            stick = j;
            break;
        }
    SceneObject* driven = driven_.get();
    // A stick that was disabled or is no longer the first is let go here, or it would stay pushed.
    if (driven && (!stick || &stick->object() != driven)) {
        if (auto* j = driven->get<Joystick>()) j->release();
        driven_ = {};
        driven = nullptr;
    }
    if (!stick) return;
    // A finger on the pad wins until it lets go.
    if (stick->followsPointer()) {
        driven_ = {};
        return;
    }
    const bool ours = driven != nullptr;
    if (v.length() > 0) {
        stick->hold(v);
        driven_ = ObjectRef(&stick->object());
    } else if (ours) {
        stick->release();
        driven_ = {};
    }
}

Button* buttonWithRole(Engine& engine, std::string_view role) {
    for (SceneObject* o : widgetsInDrawOrder(engine))
        if (auto* b = o->get<Button>(); b && b->role == role && b->interactable && b->enabled()) return b;
    return nullptr;
}

bool pressButtonWithRole(Engine& engine, std::string_view role) {
    Button* b = buttonWithRole(engine, role);
    return b && b->press();
}

bool DesktopControls::back() {
    // Stops at the first press that succeeds, so one Escape works one button.
    return pressButtonWithRole(engine_, "close") || pressButtonWithRole(engine_, "pause") ||
           pressButtonWithRole(engine_, "resume");
}

bool DesktopControls::pause() { return pressButtonWithRole(engine_, "pause"); }

}  // namespace gold
