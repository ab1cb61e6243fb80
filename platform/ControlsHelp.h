#pragma once
// A text that tells the controls of the device the game is played with: the touch joystick and
// the screen, the keys as they are bound now, or a gamepad. It follows a change of device (the
// player picks up a gamepad) and of bindings as they happen.
#include <string>

#include "platform/Script.h"

namespace gold {

class ControlsHelp : public Script {
public:
    enum class Part { Move, View };
    Part part = Part::Move;  // walking and jumping, or turning the view and pausing

    void start() override { update(); }
    void update() override;

    static bool parsePart(const std::string& text, Part& out);
    // The text for a part on the device in use.
    static std::string describe(Part part);
};

}  // namespace gold
