#pragma once
// How a batch of fixed triggers is cut into groups (one compound object each). The benchmark
// that compares the engine with bare Bullet builds its bare triggers by the same plan.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace gold {

struct TriggerGroups {
    std::vector<std::size_t> order;                           // the centres' indices, in group order
    std::vector<std::pair<std::size_t, std::size_t>> runs;    // [from, to) of `order`, a group each
};

TriggerGroups planTriggerGroups(const std::vector<Vec3>& centres);

}  // namespace gold
