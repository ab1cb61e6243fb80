#include "game/core/GameState.h"

#include <vector>

namespace gold {

namespace {
std::vector<std::function<void()>>& resetters() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void detail::onFreshState(std::function<void()> reset) { resetters().push_back(std::move(reset)); }

void resetGameState() {
    for (auto& r : resetters()) r();
}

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

StartLevel1Statics StartLevel1Statics::firstUse() { return firstUseOfLevel<StartLevel1Statics>(); }
StartLevel2Statics StartLevel2Statics::firstUse() { return firstUseOfLevel<StartLevel2Statics>(); }

}  // namespace gold
