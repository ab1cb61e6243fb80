#pragma once
#include "game/state/WorldState.h"
#include "platform/Script.h"

namespace gold {

// Knows the ten rolling spheres of level one and puts them back at rest.
class PositionClass : public Script {
public:
    // Finds the spheres. Public: the door sequence runs it on an instance of its own.
    void start() override;
    // Holds every sphere still at its rest place.
    void restition();
};

}  // namespace gold
