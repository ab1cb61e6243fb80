#include "game/GameRegistry.h"
#include "platform/Registry.h"

namespace gold {

void registerFlowScripts(Registry& /*registry*/) {}

}  // namespace gold
