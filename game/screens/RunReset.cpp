#include "game/screens/RunReset.h"
#include "game/state/FlowState.h"
#include "game/state/WorldState.h"

#include "game/core/GameState.h"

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
