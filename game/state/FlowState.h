#pragma once
// The level flow's class-level state (game/core/Statics.h): the two finish zones and the two
// level splashes, which the heroes and the level objects read and write.
#include "game/core/Statics.h"
#include "game/state/WorldState.h"

namespace gold {

struct FinishLevelStatics : PlainStatics<FinishLevelStatics> {
    bool b_var = false;
};

struct FinishLevel2Statics : PlainStatics<FinishLevel2Statics> {
    bool c_var = false;
};

// What the two splashes' statics have in common; `stage` starts at each level's own value.
struct SplashStatics {
    int stage = 0;
    int coins = 0;
    int bottles = 0;
    int maze = 0;
    bool lost = false;
    bool over = false;
    int a = 3;
};

// Both level classes make sure the bottles have their initial values, then copy the coin score
// and the bottle count once.
template <class S>
S firstUseOfLevel() {
    S s;
    int bottle = statics<EarnBottlesStatics>().bottle;
    s.coins = statics<EarnCoinStatics>().score;
    s.bottles = bottle;
    return s;
}

struct StartLevel1Statics : SplashStatics {
    StartLevel1Statics() : SplashStatics{.stage = 0} {}
    static StartLevel1Statics firstUse() { return firstUseOfLevel<StartLevel1Statics>(); }
};

struct StartLevel2Statics : SplashStatics {
    StartLevel2Statics() : SplashStatics{.stage = 2} {}
    static StartLevel2Statics firstUse() { return firstUseOfLevel<StartLevel2Statics>(); }
};

}  // namespace gold
