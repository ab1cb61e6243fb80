/*
 * Samples keyframed clips into poses and mixes them for a figure. Each advance builds the pose in
 * layers: weighted locomotion clips, then the action started by play, then a fading copy of the
 * pose from before that action. pose_ holds the finished result, which play saves as the start of
 * the next fade.
 */
#include "engine/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>

namespace gold {

namespace {

Quat nlerp(Quat a, Quat b, float t) {
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative makes the blend take the shorter way.
    if (a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0) b = {-b.w, -b.x, -b.y, -b.z};
    return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}.normalized();
}

template <class Key, class Lerp>
auto sampleKeys(const std::vector<Key>& keys, float t, Lerp lerp) {
    // Keys must be in time order and not empty; sampleClip checks for emptiness. Times outside the
    // keys hold the end values. Between keys at 1 and 3, time 1.5 gives a quarter of the way.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    const float span = b.time - a.time;
    return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

float clipTime(const FigureClip& c, float t) {
    if (c.end == ClipEnd::Loop) {
        t = std::fmod(t, c.length);
        // fmod keeps the sign, so with length 2 a time of -0.5 is moved up to 1.5.
        return t < 0 ? t + c.length : t;
    }
    return std::clamp(t, 0.0f, c.length);
}

}  // namespace

void sampleClip(const FigureClip& clip, float time, Pose& pose) {
    // Parts that no track moves fall back to rest instead of keeping values from the last sample.
    for (auto& p : pose) p = PartPose{};
    const float t = clipTime(clip, time);
    for (auto& track : clip.tracks) {
        if (track.part < 0 || static_cast<std::size_t>(track.part) >= pose.size()) continue;
        PartPose& p = pose[static_cast<std::size_t>(track.part)];
        if (!track.rotation.empty()) p.rotation = sampleKeys(track.rotation, t, nlerp);
        if (!track.position.empty())
            p.offset = sampleKeys(track.position, t, [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; });
    }
}

void blendPose(Pose& pose, const Pose& other, float w) {
    if (w <= 0) return;
    for (std::size_t i = 0; i < pose.size() && i < other.size(); ++i) {
        pose[i].rotation = w >= 1 ? other[i].rotation : nlerp(pose[i].rotation, other[i].rotation, w);
        pose[i].offset = pose[i].offset + (other[i].offset - pose[i].offset) * std::min(w, 1.0f);
    }
}

// The figure is held by reference and must outlive the player. A slot stays null when the figure
// names no such clip.
ClipPlayer::ClipPlayer(const Figure& figure) : figure_(figure) {
    const std::size_t n = figure.parts.size();
    pose_.resize(n);
    scratch_.resize(n);
    base_.resize(n);
    from_.resize(n);
    const std::string* names[] = {&figure.idle, &figure.walk, &figure.run, &figure.jump, &figure.crouch};
    for (int i = 0; i < 5; ++i) slots_[i] = names[i]->empty() ? nullptr : figure.clip(*names[i]);
}

bool ClipPlayer::play(const std::string& state) {
    const FigureClip* c = figure_.clip(state);
    if (!c) return false;
    // Fade from wherever the figure is now, so a state can cut into any other.
    from_ = pose_;
    fromWeight_ = 1;
    action_ = c;
    actionTime_ = 0;
    return true;
}

void ClipPlayer::advance(float dt, const LocomotionInput& in) {
    // Locomotion: target weights from the motor's parameters, reached smoothly.
    float target[5] = {0, 0, 0, 0, 0};
    // Being airborne outranks crouching, and each counts only if its clip exists; otherwise the
    // speed blend below is used.
    if (!in.grounded && slots_[3]) target[3] = 1;
    else if (in.crouching && slots_[4]) target[4] = 1;
    else {
        const float f = std::clamp(in.forward, 0.0f, 1.0f);
        // Below 0.5 idle gives way to walk, above it walk to run: 0.25 is half idle and half walk,
        // 0.75 half walk and half run.
        if (f < 0.5f) {
            target[0] = 1 - 2 * f;
            target[1] = 2 * f;
        } else {
            target[1] = 2 - 2 * f;
            target[2] = 2 * f - 1;
        }
        // A figure without a run (or walk) clip shows the next slower one instead.
        if (!slots_[2]) {
            target[1] += target[2];
            target[2] = 0;
        }
        // Comes after the run step, so a figure with neither clip passes the whole weight down to
        // idle.
        if (!slots_[1]) {
            target[0] += target[1];
            target[1] = 0;
        }
    }
    // The cap stops a long frame from overshooting the target. At dt 0.03 a quarter of the gap is
    // closed.
    const float k = std::min(1.0f, dt / kLocomotionBlend);
    for (int i = 0; i < 5; ++i) weights_[i] += (target[i] - weights_[i]) * k;

    // Walk and run share one stride phase, so blending them never crosses the legs.
    const float walkW = slots_[1] ? weights_[1] : 0, runW = slots_[2] ? weights_[2] : 0;
    if (walkW + runW > 1e-4f) {
        // The cycle's length is the weighted mean: a 1 s walk and a 0.6 s run in equal parts give
        // 0.8 s.
        const float len = ((slots_[1] ? slots_[1]->length : 0) * walkW + (slots_[2] ? slots_[2]->length : 0) * runW) / (walkW + runW);
        cyclePhase_ = std::fmod(cyclePhase_ + dt / len, 1.0f);
    }
    idleTime_ += dt;

    for (auto& p : base_) p = PartPose{};
    float total = 0;
    for (int i = 0; i < 5; ++i) {
        if (!slots_[i] || weights_[i] < 1e-4f) continue;
        float t = idleTime_;
        if (i == 1 || i == 2) t = cyclePhase_ * slots_[i]->length;
        // The jump clip is posed by vertical speed, not by time: 6 upwards is its start, 0 its
        // middle and -6 its end.
        if (i == 3) t = std::clamp(0.5f - in.verticalSpeed / 12.0f, 0.0f, 1.0f) * slots_[i]->length;
        sampleClip(*slots_[i], t, scratch_);
        total += weights_[i];
        // Dividing by the running total makes a weighted average: the first clip is taken whole,
        // and a second of equal weight is mixed in at one half.
        blendPose(base_, scratch_, weights_[i] / total);
    }
    pose_ = base_;

    if (action_) {
        actionTime_ += dt;
        float w = 1;
        // A 1 s clip starts to fade at 0.8 s, uncovering locomotion, and is dropped at its end.
        // Other clips stay at full weight until another state is played.
        if (action_->end == ClipEnd::Once) w = std::clamp((action_->length - actionTime_) / kFadeOut, 0.0f, 1.0f);
        sampleClip(*action_, actionTime_, scratch_);
        blendPose(pose_, scratch_, w);
        if (action_->end == ClipEnd::Once && actionTime_ >= action_->length) action_ = nullptr;
    }
    // Applied last, so the old pose fades out over locomotion and action together.
    if (fromWeight_ > 0) {
        fromWeight_ = std::max(0.0f, fromWeight_ - dt / kFadeIn);
        blendPose(pose_, from_, fromWeight_);
    }
}

}  // namespace gold
