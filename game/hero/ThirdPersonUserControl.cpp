/*
 * Each physics step turns the stored stick values into a direction and passes it, with the crouch
 * key and the jump flag, to the CharacterMotor on the same object. update() runs between those
 * steps and latches a jump press for the next one. Without a camera the move is taken along the
 * world axes.
 */
#include "game/hero/ThirdPersonUserControl.h"

#include <cmath>

#include "platform/FollowCamera.h"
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

namespace {
constexpr float kHeldDirection = 25.0f;  // degrees a held stick may wander and keep its frame

// Cross over dot gives the angle without normalising either vector: (1, 0) against (0, 1) is
// atan2(1, 0), 90 degrees.
float degreesBetween(Vec2 a, Vec2 b) {
    return degrees(std::abs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y)));
}
}  // namespace

void ThirdPersonUserControl::physicsStep() {
    const bool crouch = input().key("c");
    // The view switched to the other camera: follow the one in use.
    if (SceneObject* cam = m_Cam.get(); cam && !cam->activeInTree())
        if (SceneObject* now = mainCamera()) m_Cam = now;
    if (SceneObject* cam = m_Cam.get()) {
        Vec3 f = cam->transform().forward();
        m_CamForward = Vec3{f.x, 0, f.z}.normalized();
        Vec3 right = cam->transform().right();
        if (FollowCamera* follow = cam->get<FollowCamera>()) {
            const Vec2 stick{Hinput, Vinput};
            // An idle stick retakes the frame every step, so a push starts from the camera's
            // latest heading; another camera or a new cut count also drops the old frame.
            if (stick.length() < 1e-3f || heldCamera_.get() != cam || follow->cuts() != heldCuts_ ||
                degreesBetween(stick, heldStick_) > kHeldDirection) {
                heldCamera_ = cam;
                heldForward_ = m_CamForward;
                heldStick_ = stick;
                heldHandTurn_ = follow->turnedByHand();
                heldCuts_ = follow->cuts();
            }
            // Only the hand turn made since the frame was taken is applied. The right vector
            // follows from the forward one: (0, 0, 1) gives (1, 0, 0).
            m_CamForward = Quat::axisAngle(Vec3::up(), follow->turnedByHand() - heldHandTurn_).rotate(heldForward_);
            right = {m_CamForward.z, 0, -m_CamForward.x};
        }
        m_Move = m_CamForward * Vinput + right * Hinput;
    } else {
        m_Move = Vec3::forward() * Vinput + Vec3::right() * Hinput;
    }
    if (CharacterMotor* motor = m_Character.get()) motor->move(m_Move, crouch, m_Jump);
    m_Jump = false;
}

}  // namespace gold
