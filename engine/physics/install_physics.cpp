#include "engine/Engine.h"

namespace gold {

// Adds the physics module to a new engine.
void installPhysics(Engine& /*engine*/) {}

}  // namespace gold
