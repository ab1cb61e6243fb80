#pragma once
// Plays a figure's clips: the motor's locomotion blended by its parameters underneath, and the
// state the animator was last asked for on top, with short cross-fades between them.
#include <string>
#include <vector>

#include "engine/animation/Figure.h"

namespace gold {

struct PartPose {
    Quat rotation;
    Vec3 offset;  // from the rest pivot
};
using Pose = std::vector<PartPose>;

// The clip's pose at `time` (seconds; wrapped for loops, clamped otherwise).
void sampleClip(const FigureClip& clip, float time, Pose& pose);
// Moves `pose` towards `other` by `weight` (0 keeps it, 1 takes `other`).
void blendPose(Pose& pose, const Pose& other, float weight);

struct LocomotionInput {
    float forward = 0;   // 0 standing, 0.5 walking, 1 running
    bool grounded = true;
    bool crouching = false;
    float verticalSpeed = 0;
};

class ClipPlayer {
public:
    static constexpr float kFadeIn = 0.15f;   // from the pose before a new state
    static constexpr float kFadeOut = 0.2f;   // back to locomotion at the end of a "once" clip
    static constexpr float kLocomotionBlend = 0.12f;

    explicit ClipPlayer(const Figure& figure);

    // Starts the figure's clip of that name; a name with no clip changes nothing.
    bool play(const std::string& state);
    void advance(float dt, const LocomotionInput& in);

    const Pose& pose() const { return pose_; }
    // The state playing on top of locomotion, empty once it has faded out.
    const std::string& state() const { return action_ ? action_->name : none_; }

private:
    const Figure& figure_;
    Pose pose_, scratch_, base_, from_;
    const FigureClip* slots_[5];  // idle, walk, run, jump, crouch
    float weights_[5] = {1, 0, 0, 0, 0};
    float cyclePhase_ = 0;
    float idleTime_ = 0;

    const FigureClip* action_ = nullptr;
    float actionTime_ = 0;
    float fromWeight_ = 0;
    std::string none_;
};

}  // namespace gold
