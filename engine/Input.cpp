/*
 * Reaches the input through Engine::require(), so callers need no engine reference.
 */
#include "platform/Input.h"

#include "engine/Engine.h"

namespace gold {

Input& input() { return Engine::require().input(); }

}  // namespace gold
