/*
 * Supplies level one's values to LevelSplash: stage 0 opens the level by itself, and replay resets
 * the count in scriptTestStatics.
 */
#include "game/flow/StartLevel1.h"

#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/state/HeroState.h"

namespace gold {

const SplashLevel& StartLevel1::level() {
    // Static, because LevelSplash keeps only its address.
    static const SplashLevel kLevel{
        names::kLevel1,
        [] () -> SplashStatics& { return statics<StartLevel1Statics>(); },
        0,
        [] () -> HeroStatics& { return statics<scriptTestStatics>(); },
        "rejouer",
        &startPrimaryAds<StartLevel1>,
    };
    return kLevel;
}

StartLevel1::StartLevel1() : LevelSplash(level()) {}

}  // namespace gold
