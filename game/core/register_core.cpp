#include "game/GameRegistry.h"

namespace gold {

// Every script class now registers its statics' names beside itself (game/core/StateBinding.h);
// the core keeps the hook for state of its own.
void registerCoreState(Registry&) {}

}  // namespace gold
