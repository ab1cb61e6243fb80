#pragma once
#include "platform/Script.h"

namespace gold {

// Raises a flag when anything enters its volume.
class CheckTriggerEnter : public Script {
public:
    void start() override;
    void onTriggerEnter(const Contact& other) override;
};

}  // namespace gold
