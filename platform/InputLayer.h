#pragma once
// Named axes and buttons over the keyboard and the gamepad, so the game asks for "Horizontal" or
// "Jump" and not for keys. Key axes read -1, 0 or 1, a gamepad stick anything between; a phone
// without keys reads them all as 0 and never pressed.
#include <string>
#include <vector>

namespace gold {

class InputLayer {
public:
    struct Axis {
        std::string name;
        std::vector<std::string> negative, positive;  // key names, as platform/Input.h has them
        std::vector<std::string> analog;              // analog controls, used when no key is held
    };
    struct ButtonBinding {
        std::string name;
        std::vector<std::string> keys;
    };

    // "Horizontal" (a d, left right, the left stick and the pad's left and right), "Vertical"
    // (s w, down up, the left stick and the pad's down and up),
    // "Orbit" (q e, the right stick: turns the view), "Jump" (space, the gamepad's A button)
    InputLayer();

    // An axis or button it doesn't know reads 0 / false and is logged once as an error.
    float axis(const std::string& name) const;
    bool button(const std::string& name) const;      // held
    // Went down and no physics step has taken the press yet: true in the frame of the press, and
    // in the frames after it until a physics step runs.
    bool buttonDown(const std::string& name) const;
    bool buttonUp(const std::string& name) const;    // went up in this frame

    // What an axis or button is bound to now; null when it is not set up.
    const Axis* axisBinding(const std::string& name) const;
    const ButtonBinding* buttonBinding(const std::string& name) const;

    void setAxis(Axis a);
    void setButton(ButtonBinding b);

private:
    const Axis* findAxis(const std::string& name) const;
    const ButtonBinding* findButton(const std::string& name) const;
    void unknown(const std::string& what, const std::string& name) const;

    std::vector<Axis> axes_;
    std::vector<ButtonBinding> buttons_;
    mutable std::vector<std::string> reported_;
};

InputLayer& inputLayer();

}  // namespace gold
