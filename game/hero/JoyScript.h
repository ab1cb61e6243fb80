#pragma once
#include "game/hero/FixedButton.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "platform/Joystick.h"
#include "platform/Script.h"

namespace gold {

// Copies the on-screen joystick and the jump button into the hero's user control every frame.
class JoyScript : public Script {
public:
    Ref<Joystick> LeftJoystick;
    Ref<FixedButton> Button;
    Ref<ThirdPersonUserControl> Control;

    void start() override;
    void update() override;
};

}  // namespace gold
