/*
 * Hands callers the engine's own game clock, by reference.
 */
#include "platform/Time.h"

#include "engine/Engine.h"

namespace gold {

GameTime& gameTime() { return Engine::require().time(); }

}  // namespace gold
