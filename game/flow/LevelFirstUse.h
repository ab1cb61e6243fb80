#pragma once
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

namespace gold {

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

}  // namespace gold
