/*
 * Hands the touch controls to the ThirdPersonUserControl on its own object; a missing joystick or
 * button leaves the matching control fields as they were.
 */
#include "game/hero/JoyScript.h"

namespace gold {

void JoyScript::start() { Control = object().get<ThirdPersonUserControl>(); }

void JoyScript::update() {
    ThirdPersonUserControl* control = Control.get();
    if (!control) return;
    if (FixedButton* b = Button.get()) control->m_Jump = b->Pressed;
    if (Joystick* j = LeftJoystick.get()) {
        control->Hinput = j->horizontal();
        control->Vinput = j->vertical();
    }
}

}  // namespace gold
