#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "game/core/StateBinding.h"

namespace gold {

// The value fields of the statics still kept in GameState.h; the other classes register their
// own beside their scripts.
void registerCoreState(Registry& r) {
}

}  // namespace gold
