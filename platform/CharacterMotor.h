#pragma once
// The third-person character motor: drives a capsule body on the same object (a RigidBody and a
// CapsuleCollider, the object's origin at the feet) once per physics step.
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace gold {

class RigidBody;

class CharacterMotor final : public Component {
public:
    // Tuning, set by the scene.
    float walkSpeed = 4.0f;             // metres per second with the move vector at length 1
    float movingTurnSpeed = 360.0f;     // degrees per second while walking at full speed
    float stationaryTurnSpeed = 180.0f; // degrees per second while standing
    float jumpPower = 6.0f;             // upward speed a jump starts with
    float gravityMultiplier = 2.0f;     // weight while airborne, in units of gravity
    float groundCheckDistance = 0.2f;   // how far below the feet still counts as ground
    float crouchHeight = 0.5f;          // capsule height while crouching, as a fraction
    float turnRamp = 0.0f;              // seconds a fresh push takes to reach the full turn speed

    // Called once per physics step. `move` is in world space and is shortened to length 1;
    // the character turns towards it and walks at a speed that grows with its length (a zero
    // vector stands it still). A jump starts only on the ground and not while crouching.
    void move(Vec3 move, bool crouch, bool jump);

    bool isGrounded() const { return grounded_; }
    bool isCrouching() const { return crouching_; }
    // What the last step made of the move: forward share (0 to 1) and turn (radians, signed).
    float forwardAmount() const { return forward_; }
    float turnAmount() const { return turn_; }

private:
    void checkGround(RigidBody& body);
    void applyCrouch(bool crouch);
    float landingSpeed(float vy, float dt) const;  // the falling speed that lands on the ground

    bool grounded_ = false;
    bool crouching_ = false;
    bool prepared_ = false;
    float standHeight_ = 0;
    Vec3 standCenter_;
    float forward_ = 0;
    float turn_ = 0;
    float pushed_ = 0;  // seconds the move has been off zero
    Vec3 groundNormal_{0, 1, 0};
};

}  // namespace gold
