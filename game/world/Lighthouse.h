#pragma once
#include "platform/Script.h"

namespace gold {

// Turns the beam about its own vertical axis at 40 degrees a second of game time.
class Lighthouse : public Script {
public:
    Transform* tr = nullptr;

    void onCreate() override;
    void afterUpdate() override;
};

}  // namespace gold
