#pragma once
#include "platform/CharacterMotor.h"
#include "platform/Script.h"

namespace gold {

// Turns the joystick's deflection into a move relative to the main camera and drives the
// hero's character motor once per physics step. Behind a following camera, the camera's frame
// is taken when the stick is pushed and kept while the stick holds its direction, turning only
// with the player's own turns of the view: a camera swinging in behind the hero would otherwise
// turn every held push with it, and a push to the side would run him in circles.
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

private:
    ObjectRef heldCamera_;
    Vec3 heldForward_;
    Vec2 heldStick_;
    float heldHandTurn_ = 0;
    int heldCuts_ = 0;
};

}  // namespace gold
