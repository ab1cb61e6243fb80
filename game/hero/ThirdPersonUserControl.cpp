#include "game/hero/ThirdPersonUserControl.h"

#include "platform/Input.h"
#include "platform/InputLayer.h"
#include "platform/Log.h"
#include "platform/MainCamera.h"

namespace gold {

void ThirdPersonUserControl::start() {
    if (SceneObject* cam = mainCamera()) {
        m_Cam = cam;
    } else {
        logger().warning(
            "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
            "camera-relative controls.",
            object().name());
        m_Cam = {};
    }
    m_Character = object().get<CharacterMotor>();
}

void ThirdPersonUserControl::update() {
    if (!m_Jump) m_Jump = inputLayer().buttonDown("Jump");
}

void ThirdPersonUserControl::physicsStep() {
    const bool crouch = input().key("c");
    if (SceneObject* cam = m_Cam.get()) {
        Vec3 f = cam->transform().forward();
        m_CamForward = Vec3{f.x, 0, f.z}.normalized();
        m_Move = m_CamForward * Vinput + cam->transform().right() * Hinput;
    } else {
        m_Move = Vec3::forward() * Vinput + Vec3::right() * Hinput;
    }
    if (CharacterMotor* motor = m_Character.get()) motor->move(m_Move, crouch, m_Jump);
    m_Jump = false;
}

}  // namespace gold
