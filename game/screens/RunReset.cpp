#include "game/screens/RunReset.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"
#include "game/world/timeCount.h"

#include "game/core/GameState.h"
#include "game/flow/StartLevel1.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"
#include "game/world/timeCount.h"

namespace gold {

// The clock's own value (gameTimer) is left alone, so the clock carries on from where it was.
void resetRun() {
    statics<StartLevel1Statics>().stage = 0;
    statics<EarnCoinStatics>().score = 0;
    statics<EarnBottlesStatics>().bottle = 0;
    auto& clock = statics<timeCountStatics>();
    clock.hours = 0;
    clock.minutes = 0;
    clock.seconds = 0;
}

}  // namespace gold
