#pragma once
// Named axes and buttons over the keyboard, so the game asks for "Horizontal" or "Jump" and not
// for keys. Axes read -1, 0 or 1; a phone without keys reads them all as 0 and never pressed.
#include <string>
#include <vector>

namespace gold {

class InputLayer {
public:
    struct Axis {
        std::string name;
        std::vector<std::string> negative, positive;  // key names, as platform/Input.h has them
    };
    struct ButtonBinding {
        std::string name;
        std::vector<std::string> keys;
    };

    InputLayer();  // "Horizontal" (a d, left right), "Vertical" (s w, down up), "Jump" (space)

    // An axis or button it doesn't know reads 0 / false and is logged once as an error.
    float axis(const std::string& name) const;
    bool button(const std::string& name) const;      // held
    bool buttonDown(const std::string& name) const;  // went down in this frame
    bool buttonUp(const std::string& name) const;    // went up in this frame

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
