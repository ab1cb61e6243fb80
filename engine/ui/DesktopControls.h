#pragma once
// What the keyboard and a gamepad do besides the input layer: they push the on-screen joystick
// (which is what moves the hero) while no finger holds it, and Escape or a lost focus press the
// buttons whose role says what they are for. The control in use may change at any moment: the
// last one to act wins.
#include <string_view>

#include "platform/SceneObject.h"

namespace gold {

class Engine;

class DesktopControls {
public:
    explicit DesktopControls(Engine& engine) : engine_(engine) {}

    // Once a frame, before the scripts run: keys and sticks to the scene's joystick.
    void driveJoystick();
    // Escape: a shown panel's close button, else the pause button, else a resume button.
    bool back();
    // Focus lost or minimised: the pause button when one shows.
    bool pause();

private:
    Engine& engine_;
    ObjectRef driven_;  // the joystick object the keys or a stick hold now
};

// The first visible, pressable button with this role, in draw order; null when none shows.
class Button;
Button* buttonWithRole(Engine& engine, std::string_view role);
// Presses it; false when none shows or the press did nothing.
bool pressButtonWithRole(Engine& engine, std::string_view role);

}  // namespace gold
