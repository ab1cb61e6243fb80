#pragma once
#include "game/state/FlowState.h"
#include "platform/Physics.h"
#include "platform/Script.h"

namespace gold {

// The level-one finish zone: whatever enters marks the level as done and readies the level-two
// splash to open level two by itself. The hero script takes it from there.
class FinishLevel : public Script {
public:
    Ref<RigidBody> _targetRigidbody;

    void onTriggerEnter(const Contact& other) override;
};

}  // namespace gold
