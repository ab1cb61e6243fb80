/*
 * Runs the delayed calls that have come due, ordered by time and, for equal times, by when they
 * were added.
 */
#include "engine/services/ServiceTimers.h"

#include <algorithm>

namespace gold {

void ServiceTimers::run(double now) {
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.at > now + 1e-9; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    // The due calls leave the queue before the first one runs, so a call may add timers or clear
    // the queue without disturbing the loop below.
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    for (auto& p : due) p.call();
}

}  // namespace gold
