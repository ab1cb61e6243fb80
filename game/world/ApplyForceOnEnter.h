#pragma once
#include "platform/Script.h"

namespace gold {

// A push volume: gives every body that enters it one push of `_force`, in world space.
class ApplyForceOnEnter : public Script {
public:
    Vec3 _force;

    void onTriggerEnter(const Contact& other) override;
};

}  // namespace gold
