#include "engine/physics/TriggerGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace gold {

namespace {
// Triggers lie strewn about (a level's coins, sensors here and there) and bodies move among
// them: a group whose bounds spanned the level would pair with every body in it. Members are
// put in order along a space-filling curve (2 m cells), and a group takes no member that would
// stretch it past kTriggerReach on any axis.
constexpr float kTriggerReach = 16;
constexpr std::size_t kTriggerGroupSize = 128;

std::uint32_t spread(std::uint32_t v) {  // the low 16 bits to the even bits
    v &= 0xffffu;
    v = (v | (v << 8)) & 0x00ff00ffu;
    v = (v | (v << 4)) & 0x0f0f0f0fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

std::uint32_t cellOrder(Vec3 p) {
    auto cell = [](float c) {
        return static_cast<std::uint32_t>(std::clamp(std::floor(c / 2) + 32768.0f, 0.0f, 65535.0f));
    };
    return spread(cell(p.x)) | spread(cell(p.z)) << 1;
}
}  // namespace

TriggerGroups planTriggerGroups(const std::vector<Vec3>& centres) {
    TriggerGroups plan;
    plan.order.resize(centres.size());
    std::iota(plan.order.begin(), plan.order.end(), std::size_t{0});
    std::stable_sort(plan.order.begin(), plan.order.end(),
                     [&](std::size_t a, std::size_t b) { return cellOrder(centres[a]) < cellOrder(centres[b]); });
    std::size_t from = 0;
    Vec3 lo, hi;
    for (std::size_t i = 0; i < plan.order.size(); ++i) {
        const Vec3 at = centres[plan.order[i]];
        if (i > from) {
            const Vec3 l{std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
            const Vec3 h{std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
            if (i - from < kTriggerGroupSize && h.x - l.x <= kTriggerReach && h.y - l.y <= kTriggerReach &&
                h.z - l.z <= kTriggerReach) {
                lo = l;
                hi = h;
                continue;
            }
            plan.runs.emplace_back(from, i);
            from = i;
        }
        lo = hi = at;
    }
    if (from < plan.order.size()) plan.runs.emplace_back(from, plan.order.size());
    return plan;
}

}  // namespace gold
