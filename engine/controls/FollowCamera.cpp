#include "platform/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/InputLayer.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace gold {

namespace {
constexpr float kDegrees = 180.0f / 3.14159265358979f;
constexpr float kMargin = 0.05f;     // kept between the cast sphere and what it met
constexpr float kRunning = 2.0f;     // m/s at which the yaw swings at its full rate
constexpr float kSteepest = 85.0f;   // degrees: never straight down, where the yaw means nothing

float headingOf(const SceneObject& o) {
    Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * kDegrees;
}
// -180 to 180
float wrap(float degrees) { return std::remainder(degrees, 360.0f); }
float approach(float dt, float seconds) { return seconds > 0 ? 1.0f - std::exp(-dt / seconds) : 1.0f; }
}  // namespace

float FollowCamera::clearReach(Vec3 from, Vec3 back, float wanted) const {
    RayHit hit;
    if (physics::sphereCast(from, radius, back, wanted, layers.bits, &hit, target.get()))
        return std::max(hit.distance - kMargin, 0.0f);
    return wanted;
}

void FollowCamera::place(Vec3 from, Vec3 back) {
    transform().setPosition(from + back * reach_);
    transform().setRotation(Quat::euler({pitch_, yaw_, 0}));
}

void FollowCamera::cut(SceneObject& t) {
    ++cuts_;
    cutFrame_ = lastFrame_;
    yaw_ = headingOf(t);
    pitch_ = pitch;
    pendingTurn_ = 0;
    look_ = t.transform().position() + Vec3::up() * height;
    const Vec3 back = -Quat::euler({pitch_, yaw_, 0}).rotate(Vec3::forward());
    reach_ = clearReach(look_, back, distance);
    place(look_, back);
}

void FollowCamera::afterUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    const std::uint64_t frame = gameTime().frameCount();
    const Vec3 head = t->transform().position() + Vec3::up() * height;
    // A first frame, a frame after the camera was off, or a target that jumped: cut.
    const bool fresh = cuts_ == 0 || frame != lastFrame_ + 1 || (head - lastTarget_).length() > cutDistance;
    const Vec3 moved = head - lastTarget_;
    lastFrame_ = frame;
    lastTarget_ = head;
    if (fresh) return cut(*t);

    const float dt = gameTime().deltaTime();
    if (dt <= 0) return;  // stopped time: the view holds still
    const double now = gameTime().time();
    const float hand = inputLayer().axis("Orbit") * orbitSpeed * dt + input().viewDrag().x * dragSpeed;
    if (hand != 0) {
        pendingTurn_ += hand;
        lastHandTurn_ = now;
    }
    float turn = 0;
    if (pendingTurn_ != 0) {
        // A quick flick is spread over a few frames.
        turn = std::clamp(pendingTurn_, -maxTurn, maxTurn);
        pendingTurn_ -= turn;
        turnedByHand_ += turn;
    } else if (followHeading && now - lastHandTurn_ >= swingDelay) {
        const float speed = Vec3{moved.x, 0, moved.z}.length() / dt;
        const float running = std::min(speed / kRunning, 1.0f);
        turn = std::clamp(wrap(headingOf(*t) - yaw_) * approach(dt, swing) * running, -maxTurn, maxTurn);
    }
    yaw_ = wrap(yaw_ + turn);

    // How far a wall behind would pull it in at its own pitch decides how much steeper it looks;
    // the steeper pitch comes and goes a little each frame.
    const Vec3 level = -Quat::euler({pitch, yaw_, 0}).rotate(Vec3::forward());
    const float pulled = distance > 0 ? 1.0f - clearReach(head, level, distance) / distance : 0.0f;
    const float step = std::min(maxTurn * 0.5f, 2.0f);
    const float steeper = std::max(pitch, std::min(pitch + pullPitch * pulled, kSteepest));
    pitch_ += std::clamp(steeper - pitch_, -step, step);

    look_ = look_ + (head - look_) * approach(dt, smoothing);
    const Vec3 wanted = look_ - Quat::euler({pitch_, yaw_, 0}).rotate(Vec3::forward()) * distance;
    const Vec3 toWanted = wanted - head;
    const float length = toWanted.length();
    if (length < 1e-4f) {
        reach_ = 0;
        return place(head, Vec3::up());
    }
    const Vec3 back = toWanted / length;
    const float clear = clearReach(head, back, length);
    // In at once, out gently.
    reach_ = std::min({clear, length, reach_ + easeOut * dt});
    place(head, back);
}

}  // namespace gold
