/*
 * Turns and bobs an object a step at a time, registering with the running engine's animation
 * module while attached.
 */
#include "engine/animation/Spin.h"

#include <cmath>

#include "engine/animation/FigureAnimation.h"

namespace gold {

void Spin::advance(float dt) {
    Transform& t = transform();
    if (!started_) {
        started_ = true;
        rest_ = t.localPosition();
    }
    time_ += dt;
    if (degreesPerSecond != 0) t.rotateLocal(Vec3::up(), degreesPerSecond * dt);
    if (bobHeight != 0 && bobSeconds > 0) {
        // With bobSeconds 2 and time_ 2.5, fmod leaves 0.5, the phase is pi/2 and the object is at
        // full bobHeight.
        const float phase = 2 * kPi * std::fmod(time_, bobSeconds) / bobSeconds;
        t.setLocalPosition(rest_ + Vec3::up() * (bobHeight * std::sin(phase)));
    }
}

void Spin::onAttached() {
    if (auto* f = FigureAnimation::current()) f->track(*this);
}
void Spin::onDetaching() {
    if (auto* f = FigureAnimation::current()) f->untrack(*this);
}

}  // namespace gold
