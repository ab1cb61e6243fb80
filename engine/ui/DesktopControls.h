#pragma once
// What the keyboard and a gamepad do besides the input layer: they push the on-screen joystick
// (which is what moves the hero) while no finger holds it, and Escape or a lost focus presses the
// pause button. The control in use may change at any moment: the last one to act wins.
#include "platform/SceneObject.h"

namespace gold {

class Engine;

class DesktopControls {
public:
    explicit DesktopControls(Engine& engine) : engine_(engine) {}

    // Once a frame, before the scripts run: keys and sticks to the scene's joystick.
    void driveJoystick();
    // Escape: the pause button when one shows, else a resume button.
    bool togglePause();
    // Focus lost or minimised: the pause button when one shows.
    bool pause();

private:
    Engine& engine_;
    ObjectRef driven_;  // the joystick object the keys or a stick hold now
};

// Presses the first visible, pressable button of the scene bound to `operation`.
bool pressButtonFor(Engine& engine, const char* operation);

}  // namespace gold
