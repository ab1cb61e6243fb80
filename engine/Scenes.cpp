/*
 * Gives callers the engine from Engine::require() as a Scenes reference.
 */
#include "platform/Scenes.h"

#include "engine/Engine.h"

namespace gold {

Scenes& scenes() { return Engine::require(); }

}  // namespace gold
