/*
 * Gives access to the running engine's random source, by reference.
 */
#include "platform/Random.h"

#include "engine/Engine.h"

namespace gold {

Random& rng() { return Engine::require().random(); }

}  // namespace gold
