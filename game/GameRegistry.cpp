/*
 * Fills the given registry by passing it to each subsystem's own function, screens first and flow
 * last.
 */
#include "game/GameRegistry.h"

namespace gold {

void registerGame(Registry& registry) {
    registerScreenScripts(registry);
    registerHeroScripts(registry);
    registerWorldScripts(registry);
    registerAmbientScripts(registry);
    registerMazeScripts(registry);
    registerAdsScripts(registry);
    registerFlowScripts(registry);
}

}  // namespace gold
