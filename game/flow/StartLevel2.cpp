/*
 * Supplies level two's values to LevelSplash: it opens by itself at stage 2, which FinishLevel
 * sets, and replay resets the count in scriptTest2Statics.
 */
#include "game/flow/StartLevel2.h"

#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/state/HeroState.h"

namespace gold {

// Replay records "continu": both buttons end alike here.
const SplashLevel& StartLevel2::level() {
    // LevelSplash stores this object's address, so it must outlive the splash.
    static const SplashLevel kLevel{
        names::kLevel2,
        [] () -> SplashStatics& { return statics<StartLevel2Statics>(); },
        2,
        [] () -> HeroStatics& { return statics<scriptTest2Statics>(); },
        "continu",
        &startPrimaryAds<StartLevel2>,
    };
    return kLevel;
}

StartLevel2::StartLevel2() : LevelSplash(level()) {}

}  // namespace gold
