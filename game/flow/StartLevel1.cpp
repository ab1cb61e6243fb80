#include "game/flow/StartLevel1.h"

#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/flow/LevelFirstUse.h"
#include "game/hero/scriptTest.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "game/hero/scriptTest.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

namespace gold {

StartLevel1Statics StartLevel1Statics::firstUse() { return firstUseOfLevel<StartLevel1Statics>(); }

const SplashLevel& StartLevel1::level() {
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
