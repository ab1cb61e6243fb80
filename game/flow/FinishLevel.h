#pragma once
#include "game/core/Statics.h"
#include "platform/Physics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct FinishLevelStatics : PlainStatics<FinishLevelStatics> {
    bool b_var = false;
};

// The level-one finish zone: whatever enters marks the level as done and readies the level-two
// splash to open level two by itself. The hero script takes it from there.
class FinishLevel : public Script {
public:
    Ref<RigidBody> _targetRigidbody;

    void onTriggerEnter(const Contact& other) override;
};

}  // namespace gold
