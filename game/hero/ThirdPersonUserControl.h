#pragma once
#include "platform/CharacterMotor.h"
#include "platform/Script.h"

namespace gold {

// Turns the joystick's deflection into a move relative to the main camera and drives the
// hero's character motor once per physics step.
class ThirdPersonUserControl : public Script {
public:
    Ref<CharacterMotor> m_Character;
    ObjectRef m_Cam;  // the main camera's object; empty without one
    Vec3 m_CamForward;
    Vec3 m_Move;
    bool m_Jump = false;
    float Hinput = 0;
    float Vinput = 0;

    void start() override;
    void update() override;
    void physicsStep() override;
};

}  // namespace gold
