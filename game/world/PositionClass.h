#pragma once
#include "game/core/Statics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct PositionClassStatics : PlainStatics<PositionClassStatics> {
    ObjectRef sphereb1, sphereb2, sphereb3, sphereb4, sphereb5;
    ObjectRef spherec1, spherec2, spherec3, spherec4, spherec5;
};

// Knows the ten rolling spheres of level one and puts them back at rest.
class PositionClass : public Script {
public:
    // Finds the spheres. Public: the door sequence runs it on an instance of its own.
    void start() override;
    // Holds every sphere still at its rest place.
    void restition();
};

}  // namespace gold
