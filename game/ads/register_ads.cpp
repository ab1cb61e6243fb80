#include "game/GameRegistry.h"
#include "platform/Registry.h"

namespace gold {

void registerAdsScripts(Registry& /*registry*/) {}

}  // namespace gold
