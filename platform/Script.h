#pragma once
// Base of every game script: the lifecycle steps the engine calls, and a few conveniences.
#include <string>

#include "platform/SceneObject.h"
#include "platform/Sequence.h"

namespace gold {

class Collider;

// What a contact or trigger event tells a script about the other side.
struct Contact {
    ObjectRef other;            // the other collider's object
    Collider* collider = nullptr;  // the other collider (valid during the handler)
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
    const std::string& otherTag() const;
    const std::string& otherName() const;
};

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
};

class Script : public Component {
public:
    Script() : Component(this) {}
    // Once, when the object is created (after the scene has set its fields).
    virtual void onCreate() {}
    // Before the script's first per-frame step.
    virtual void start() {}
    // The frame's steps. One a class leaves empty marks itself the first time it runs, and the
    // frame loop skips it from then on: most scripts use one step or none.
    virtual void update() { idleSteps_ |= kIdleUpdate; }
    virtual void physicsStep() { idleSteps_ |= kIdlePhysicsStep; }
    virtual void afterUpdate() { idleSteps_ |= kIdleAfterUpdate; }
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTapped() {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onDestroyed() {}

    // Runs the sequence on this script's object.
    void startSequence(Sequence s) { gold::startSequence(objectRef(), std::move(s)); }
    void stopAllSequences() { gold::stopSequences(objectRef()); }
    // Calls a public operation of this script by name after scaled seconds.
    void invoke(const std::string& operation, float delaySeconds);

    bool started() const { return started_; }

    static constexpr std::uint8_t kIdleUpdate = 1, kIdlePhysicsStep = 2, kIdleAfterUpdate = 4;
    // The steps found empty so far (of the kIdle bits).
    std::uint8_t idleSteps() const { return idleSteps_; }

private:
    friend class Lifecycle;
    bool started_ = false;
    bool awoken_ = false;
    std::uint8_t idleSteps_ = 0;
};

}  // namespace gold
