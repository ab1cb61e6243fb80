/*
 * Keeps the frame clock. beginFrame stores the real frame length, adds it to the unscaled clock
 * and adds it times the scale to the scaled clock; the getters read what it left.
 */
#pragma once
// Frame time and the time scale.
#include <cstdint>

namespace gold {

class GameTime {
public:
    // Multiplies on each call, so a scale changed mid-frame shows at once, while time() has
    // already advanced by the old one: a 0.5 s frame at scale 0.5 gives 0.25.
    float deltaTime() const { return static_cast<float>(unscaledDelta_ * scale_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float fixedDeltaTime() const { return fixedDelta_; }
    void setFixedDeltaTime(float dt) { fixedDelta_ = dt; }
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    // Scaled seconds since the engine started; stands still while the scale is 0.
    double time() const { return scaledTime_; }
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Engine side.
    void beginFrame(double unscaledDelta) {
        unscaledDelta_ = unscaledDelta;
        unscaledTime_ += unscaledDelta;
        scaledTime_ += unscaledDelta * scale_;
        ++frame_;
    }
    void setInFixedStep(bool b) { inFixedStep_ = b; }
    // Also puts the scale back to 1 and the fixed step to 0.02.
    void reset() { *this = GameTime{}; }

private:
    double unscaledDelta_ = 0;
    double unscaledTime_ = 0;
    double scaledTime_ = 0;
    float scale_ = 1;
    float fixedDelta_ = 0.02f;
    std::uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

GameTime& gameTime();

}  // namespace gold
