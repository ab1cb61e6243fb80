#include "platform/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace gold {

namespace {
constexpr float kRayLift = 0.1f;  // the ground ray starts this far above the feet

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

void CharacterMotor::checkGround(RigidBody& body) {
    // Rising after a jump the ground right under the feet does not count yet.
    float reach = groundCheckDistance;
    if (!grounded_ && body.velocity().y > 0) reach = 0.01f;
    RayHit hit;
    Vec3 origin = object().transform().position() + Vec3::up() * kRayLift;
    if (physics::raycastDown(origin, kRayLift + reach, physics::kAllLayers, &hit, &object())) {
        grounded_ = true;
        groundNormal_ = hit.normal;
    } else {
        grounded_ = false;
        groundNormal_ = Vec3::up();
    }
}

float CharacterMotor::landingSpeed(float vy, float dt) const {
    // A step falls a good way at landing speed (11 cm at 5.5 m/s), and the contact that stops it
    // is only found once he is in the floor: a fall that would end below the ground this step
    // ends on it instead, so a landing never sinks the feet into the floor (and into whatever
    // lies under it, like the sea under level two's floors).
    const float g = physics::gravity().y;
    const float fall = -(vy + g * dt) * dt;  // this step's drop, gravity's share in it
    // Within the contacts' reach the solver lands him by itself.
    constexpr float kContactReach = 0.02f;
    if (fall <= kContactReach) return vy;
    RayHit hit;
    const Vec3 origin = object().transform().position() + Vec3::up() * kRayLift;
    if (!physics::raycastDown(origin, kRayLift + fall, physics::kAllLayers, &hit, &object())) return vy;
    const float gap = std::max(hit.distance - kRayLift, 0.0f);
    return std::max(vy, -gap / dt - g * dt);
}

void CharacterMotor::applyCrouch(bool crouch) {
    auto* capsule = object().get<CapsuleCollider>();
    if (!capsule) return;
    if (crouch && grounded_) {
        if (crouching_) return;
        crouching_ = true;
        capsule->setHeight(standHeight_ * crouchHeight);
        capsule->setCenter(standCenter_ * crouchHeight);
        return;
    }
    if (!crouching_) return;
    // Stand up only where there is head room.
    const float r = capsule->radius();
    Vec3 from = object().transform().position() + Vec3::up() * r;
    if (physics::raycast(from, Vec3::up(), std::max(standHeight_ - r, 0.01f), physics::kAllLayers, nullptr, &object()))
        return;
    crouching_ = false;
    capsule->setHeight(standHeight_);
    capsule->setCenter(standCenter_);
}

void CharacterMotor::move(Vec3 mv, bool crouch, bool jump) {
    RigidBody* body = object().get<RigidBody>();
    if (!body) return;
    if (!prepared_) {
        // The motor alone turns the body and sets its walking speed.
        prepared_ = true;
        body->setFreezeRotation(true);
        if (auto* capsule = object().get<CapsuleCollider>()) {
            capsule->setFriction(0);
            standHeight_ = capsule->height();
            standCenter_ = capsule->center();
        }
    }
    const float dt = gameTime().fixedDeltaTime();
    if (mv.length() > 1) mv = mv.normalized();

    checkGround(*body);
    Transform& t = object().transform();
    const Quat toLocal = t.rotation().inverse();
    Vec3 local = toLocal.rotate(mv);
    const Vec3 n = toLocal.rotate(groundNormal_);
    local = local - n * local.dot(n);
    turn_ = local.length() > 1e-6f ? std::atan2(local.x, local.z) : 0.0f;
    forward_ = std::max(local.z, 0.0f);

    const float turnSpeed = stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * std::min(forward_, 1.0f);
    // A tap on the stick turns the hero a little; a held push soon turns him at full speed.
    pushed_ = mv.length() > 1e-3f ? pushed_ + dt : 0.0f;
    const float ramp = turnRamp > 0 ? std::min(pushed_ / turnRamp, 1.0f) : 1.0f;
    const float maxTurn = radians(turnSpeed * ramp * dt);
    const float yaw = std::clamp(turn_, -maxTurn, maxTurn);
    if (yaw != 0) t.setRotation(Quat::axisAngle(Vec3::up(), degrees(yaw)) * t.rotation());

    Vec3 v = body->velocity();
    const Vec3 ahead = flat(t.forward()).normalized();
    const Vec3 walk = ahead * (forward_ * walkSpeed);
    v.x = walk.x;
    v.z = walk.z;
    if (grounded_) {
        if (jump && !crouch && !crouching_) {
            v.y = jumpPower;
            grounded_ = false;
        }
    } else {
        v = v + physics::gravity() * ((gravityMultiplier - 1) * dt);
    }
    v.y = landingSpeed(v.y, dt);
    body->setVelocity(v);
    applyCrouch(crouch);

    if (auto* anim = object().get<Animator>()) {
        anim->setFloat("Forward", forward_);
        anim->setFloat("Turn", turn_);
        anim->setFloat("Speed", walk.length());
        anim->setBool("Crouch", crouching_);
        anim->setBool("OnGround", grounded_);
        anim->setFloat("Jump", grounded_ ? 0.0f : v.y);
    }
}

}  // namespace gold
