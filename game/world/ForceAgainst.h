#pragma once
#include "platform/Physics.h"
#include "platform/Script.h"

namespace gold {

// Starts its object with an impulse along world z.
class ForceAgainst : public Script {
public:
    float thrust = 1.0f;
    Ref<RigidBody> rb;

    void start() override;
};

}  // namespace gold
