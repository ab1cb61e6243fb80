/*
 * Collects one reset callback per statics type in a function-local list, which exists before the
 * first registration whatever the start-up order.
 */
#include "game/core/Statics.h"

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

}  // namespace gold
