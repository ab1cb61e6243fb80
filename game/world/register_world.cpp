#include "game/GameRegistry.h"
#include "platform/Registry.h"

namespace gold {

void registerWorldScripts(Registry& /*registry*/) {}

}  // namespace gold
