#pragma once
#include "platform/Script.h"

namespace gold {

// Keeps one reminder notification scheduled 21 hours ahead.
class mobilenotifis : public Script {
public:
    void start() override;
};

}  // namespace gold
