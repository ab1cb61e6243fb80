#pragma once
#include "game/core/Statics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct CheckTriggerEnterStatics : PlainStatics<CheckTriggerEnterStatics> {
    bool enter = false;
};

// Raises a flag when anything enters its volume.
class CheckTriggerEnter : public Script {
public:
    void start() override;
    void onTriggerEnter(const Contact& other) override;
};

}  // namespace gold
