#include "game/GameRegistry.h"
#include "platform/Registry.h"

namespace gold {

void registerMazeScripts(Registry& /*registry*/) {}

}  // namespace gold
