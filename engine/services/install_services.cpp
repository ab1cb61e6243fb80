#include "engine/Engine.h"

namespace gold {

// Adds the ad networks and device services to a new engine.
void installDeviceServices(Engine& /*engine*/) {}

}  // namespace gold
