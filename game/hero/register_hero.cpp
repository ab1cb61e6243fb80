#include "game/GameRegistry.h"
#include "platform/Registry.h"

namespace gold {

void registerHeroScripts(Registry& /*registry*/) {}

}  // namespace gold
