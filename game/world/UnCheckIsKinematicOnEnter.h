#pragma once
#include "platform/Physics.h"
#include "platform/Script.h"

namespace gold {

// A release volume: whatever enters it lets its target body fall and roll.
class UnCheckIsKinematicOnEnter : public Script {
public:
    Ref<RigidBody> _targetRigidbody;

    void onTriggerEnter(const Contact& other) override;

private:
    void afficheSphere();
};

}  // namespace gold
