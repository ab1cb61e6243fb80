/*
 * Turns solid boxes into a grid of standing places and finds where a body with given limits can
 * go. The constructor fixes the order: boxes become vertical spans per column, the spans are
 * sorted and merged, buildNodes puts a standing place on each top with enough room, and buildMoves
 * links the places by steps, drops and jumps. Afterwards the grid is only read: nodeNear turns a
 * point into a place, spread and path follow the moves, and nodesTouching tells which places meet
 * a volume.
 */
#include "app/check/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace gold::check {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};


// Half the size of the upright box around a turned one: each turned half axis adds its absolute
// share. A cube with half size 1, turned 45 degrees about y, gives 0.707 + 0.707 = 1.414 along x
// and z.
Vec3 extent(const SolidBox& b) {
    Vec3 ax = b.rotation.rotate({b.half.x, 0, 0}), ay = b.rotation.rotate({0, b.half.y, 0}),
         az = b.rotation.rotate({0, 0, b.half.z});
    return {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
            std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
}

// Quarter turns pass too, since their axes still lie along the world's and the upright box fits
// them exactly. The limit of 0.999 lets through a tilt of about 2.5 degrees.
bool axisAligned(Quat q) {
    for (Vec3 a : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        Vec3 r = q.rotate(a);
        if (std::max({std::abs(r.x), std::abs(r.y), std::abs(r.z)}) < 0.999f) return false;
    }
    return true;
}

int cellOf(float v) { return static_cast<int>(std::floor(v / NavGrid::kCell + 0.5f)); }
// The cells whose square overlaps [lo, hi].
int firstCell(float lo) { return static_cast<int>(std::floor((lo - NavGrid::kCell / 2) / NavGrid::kCell)) + 1; }
// A mere shared edge does not count. A box from 0.5 to 1.5 cells gives first 1 and last 1, leaving
// out the cells 0 and 2 that it only touches.
int lastCell(float hi) { return static_cast<int>(std::ceil((hi + NavGrid::kCell / 2) / NavGrid::kCell)) - 1; }

}  // namespace

Bounds Bounds::of(const SolidBox& box) {
    Vec3 e = extent(box);
    return {box.center - e, box.center + e};
}

bool NavGrid::withinReach(const Bounds& b) {
    for (float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z})
        if (!(std::abs(v) <= kFarthest)) return false;  // NaN too
    return true;
}

// Counts the rectangle around the box, so for a turned box it is at least what addSpans fills. A
// box out of reach counts as 0, hence callers have to sort those out themselves.
double NavGrid::cellsCovered(const SolidBox& box) {
    const Bounds b = Bounds::of(box);
    if (!withinReach(b)) return 0;
    const double x = lastCell(b.max.x) - firstCell(b.min.x) + 1, z = lastCell(b.max.z) - firstCell(b.min.z) + 1;
    // A flat box lying on the edge between two cells has its last cell before its first, which
    // gives a count of 0 and not less.
    return std::max(x, 0.0) * std::max(z, 0.0);
}

NavGrid::NavGrid(const std::vector<SolidBox>& solids, MoveLimits limits) : limits_(limits) {
    for (const SolidBox& b : solids) addSpans(b);
    for (auto& [k, spans] : columns_) {
        // Merging looks only at the span before, which is enough once they are in order of their
        // undersides. The nodes of a column inherit this order from low to high.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.bottom < b.bottom; });
        std::vector<Span> merged;
        for (const Span& s : spans) {
            // Gaps up to a centimetre close, so stacked boxes leave no false floor between them.
            // The larger top is kept because a span may lie wholly inside the last one: [0, 3] and
            // [1, 2] become [0, 3].
            if (!merged.empty() && s.bottom <= merged.back().top + 0.01f) merged.back().top = std::max(merged.back().top, s.top);
            else merged.push_back(s);
        }
        spans = std::move(merged);
    }
    buildNodes();
    buildMoves();
}

void NavGrid::addSpans(const SolidBox& box) {
    const Bounds b = Bounds::of(box);
    const bool aligned = axisAligned(box.rotation);
    const Quat toLocal = box.rotation.inverse();
    const Vec3 up = toLocal.rotate({0, 1, 0});
    for (int ix = firstCell(b.min.x); ix <= lastCell(b.max.x); ++ix)
        for (int iz = firstCell(b.min.z); iz <= lastCell(b.max.z); ++iz) {
            Span s{b.min.y, b.max.y};
            if (!aligned) {
                // The part of a turned box on the column's vertical line.
                const Vec3 base = toLocal.rotate(Vec3{ix * kCell, 0, iz * kCell} - box.center);
                float lo = -kInf, hi = kInf;
                const float a[3] = {base.x, base.y, base.z}, d[3] = {up.x, up.y, up.z}, h[3] = {box.half.x, box.half.y, box.half.z};
                for (int i = 0; i < 3 && lo <= hi; ++i) {
                    // The column runs alongside this pair of faces: it is either between them for
                    // its whole length or misses the box, and dividing by `d` would be
                    // meaningless.
                    if (std::abs(d[i]) < 1e-6f) {
                        if (std::abs(a[i]) > h[i]) lo = kInf;
                        continue;
                    }
                    float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
                    if (t0 > t1) std::swap(t0, t1);
                    lo = std::max(lo, t0);
                    hi = std::min(hi, t1);
                }
                // The three ranges have no common part, so the column passes the box by although
                // it lies under its upright bounds.
                if (lo > hi) continue;
                s = {box.center.y + lo, box.center.y + hi};
            }
            columns_[key(ix, iz)].push_back(s);
        }
}

const std::vector<NavGrid::Span>* NavGrid::column(int ix, int iz) const {
    auto it = columns_.find(key(ix, iz));
    return it == columns_.end() ? nullptr : &it->second;
}

// Both ends are open: a span that just touches `from` or `to` does not block, so a body may stand
// on a top and fit exactly under a ceiling.
bool NavGrid::blocked(int ix, int iz, float from, float to) const {
    if (const auto* spans = column(ix, iz))
        for (const Span& s : *spans)
            if (s.bottom < to && s.top > from) return true;
    return false;
}

// Stores one place for each top that has headroom and clear sides. It needs merged spans, as the
// next span up is taken for the ceiling; the highest top has no ceiling and passes the height
// test.
void NavGrid::buildNodes() {
    const float climb = std::max(limits_.step, kCell * std::tan(radians(limits_.slopeDegrees)));
    for (auto& [k, spans] : columns_) {
        const int ix = static_cast<int>(k >> 32), iz = static_cast<int>(static_cast<std::int32_t>(k & 0xffffffff));
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const float top = spans[i].top;
            const float room = (i + 1 < spans.size() ? spans[i + 1].bottom : kInf) - top;
            if (room < limits_.height) continue;
            // The body keeps its radius from walls; what is low enough to jump onto does not count.
            bool clear = true;
            for (auto& d : kDirs)
                clear = clear && !blocked(ix + d[0], iz + d[1], top + std::max(climb, limits_.jumpRise), top + limits_.height);
            if (!clear) continue;
            nodesAt_[k].push_back(static_cast<int>(nodes_.size()));
            nodes_.push_back({ix, iz, top});
        }
    }
}

// Places in a column are stored from low to high, so the search from the back meets the highest
// first. If that one lies under `lowest`, those below it do too, and the search can stop.
std::optional<int> NavGrid::highestAtOrBelow(int ix, int iz, float y, float lowest) const {
    auto it = nodesAt_.find(key(ix, iz));
    if (it == nodesAt_.end()) return std::nullopt;
    for (auto n = it->second.rbegin(); n != it->second.rend(); ++n)
        if (nodes_[*n].top <= y) return nodes_[*n].top >= lowest ? std::optional<int>(*n) : std::nullopt;
    return std::nullopt;
}

// Moves run one way: a drop of any depth to the next cell is allowed, while the way back exists
// only if the rise can be climbed or jumped. That is why a pit can be reached and yet not left.
void NavGrid::buildMoves() {
    const MoveLimits& L = limits_;
    const float climb = std::max(L.step, kCell * std::tan(radians(L.slopeDegrees)));
    moves_.assign(nodes_.size(), {});
    for (std::size_t a = 0; a < nodes_.size(); ++a) {
        const Node& from = nodes_[a];
        const float t = from.top;
        for (auto& d : kDirs) {
            const bool diagonal = d[0] != 0 && d[1] != 0;
            const float along = diagonal ? kCell * 1.41421356f : kCell;
            // A diagonal needs both side cells clear, or the body would cut through the corner of
            // a wall.
            if (diagonal && (blocked(from.ix + d[0], from.iz, t + climb, t + L.height) ||
                             blocked(from.ix, from.iz + d[1], t + climb, t + L.height)))
                continue;
            if (auto b = highestAtOrBelow(from.ix + d[0], from.iz + d[1], t + L.jumpRise, -kInf)) {
                const float rise = nodes_[*b].top - t;
                const bool jump = rise > L.step;
                if (rise <= climb || rise <= L.jumpRise) moves_[a].push_back({*b, jump, along + (jump ? 1.0f : 0.0f)});
            }
            // A jump over a gap: nothing to stand on between, nothing in the way.
            const int reach = static_cast<int>(L.jumpReach / along);
            bool gap = true;
            for (int k = 1; k <= reach; ++k) {
                const int cx = from.ix + d[0] * k, cz = from.iz + d[1] * k;
                if (k >= 2 && gap) {
                    // Needs at least one cell without ground before it, since ground in the next
                    // cell is a plain step. The landing may be at most a step higher and two body
                    // heights lower, and the first one found ends the search in this direction.
                    if (auto b = highestAtOrBelow(cx, cz, t + L.step, t - 2 * L.height)) {
                        // The extra 2 makes a path prefer walking when the way round is not much
                        // longer; a jump to the next cell adds only 1.
                        moves_[a].push_back({*b, true, k * along + 2.0f});
                        break;
                    }
                }
                // The body rises while it flies, so the room tested reaches higher by the jump
                // than for a walk.
                if (blocked(cx, cz, t + climb, t + L.height + L.jumpRise)) break;
                if (highestAtOrBelow(cx, cz, t + climb, t - 2 * L.height)) gap = false;
                if (!gap) break;
            }
        }
    }
}

// Looks two cells each way and takes the nearest place within 1.2 in all and 0.5 in height. The
// height limit keeps a point from snapping to the floor above or below; nothing is returned when
// no place fits.
std::optional<int> NavGrid::nodeNear(Vec3 p) const {
    std::optional<int> best;
    float bestD = kInf;
    const int cx = cellOf(p.x), cz = cellOf(p.z);
    for (int ix = cx - 2; ix <= cx + 2; ++ix)
        for (int iz = cz - 2; iz <= cz + 2; ++iz) {
            auto it = nodesAt_.find(key(ix, iz));
            if (it == nodesAt_.end()) continue;
            for (int n : it->second) {
                const Vec3 q = position(n);
                if (std::abs(q.y - p.y) > 0.5f) continue;
                const float dist = (q - p).length();
                if (dist < bestD && dist <= 1.2f) {
                    bestD = dist;
                    best = n;
                }
            }
        }
    return best;
}

// Asks the spans, not the standing places, so ground under a low ceiling still counts. This lets a
// caller tell a place without ground from one without room.
bool NavGrid::onGround(Vec3 p) const {
    if (const auto* spans = column(cellOf(p.x), cellOf(p.z)))
        for (const Span& s : *spans)
            if (std::abs(s.top - p.y) <= 0.3f) return true;
    return false;
}

// Leaves out the feet and the last 0.1 of the head, so the floor itself, a low step or a ceiling
// just touched do not count as being inside.
bool NavGrid::insideSolid(Vec3 p) const {
    return blocked(cellOf(p.x), cellOf(p.z), p.y + std::max(limits_.step, 0.3f), p.y + limits_.height - 0.1f);
}

// Adds to the marks already in `reached`, so it can be called again with a new start. A place
// marked before is not followed further; marks must therefore come from an earlier spread, which
// has already followed their moves.
void NavGrid::spread(const std::vector<int>& from, std::vector<char>& reached) const {
    reached.resize(nodes_.size(), 0);
    std::vector<int> todo;
    for (int f : from)
        if (!reached[f]) {
            reached[f] = 1;
            todo.push_back(f);
        }
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        for (const Move& m : moves_[n])
            if (!reached[m.to]) {
                reached[m.to] = 1;
                todo.push_back(m.to);
            }
    }
}

// A place counts when it lies within kReach sideways and the body, from 0.5 under its feet to its
// head at the top of a jump, meets the volume. With feet at 0, height 2 and jump rise 1.4, a coin
// whose underside is at 3 counts and one at 3.5 does not.
std::vector<int> NavGrid::nodesTouching(const Bounds& b) const {
    constexpr float kReach = 1.0f;  // from a standing place's centre to what the body can touch
    std::vector<int> out;
    auto fits = [&](int n) {
        const float x = nodes_[n].ix * kCell, z = nodes_[n].iz * kCell, top = nodes_[n].top;
        const float dx = std::max({b.min.x - x, 0.0f, x - b.max.x}), dz = std::max({b.min.z - z, 0.0f, z - b.max.z});
        return dx * dx + dz * dz <= kReach * kReach && top - 0.5f < b.max.y && top + limits_.height + limits_.jumpRise > b.min.y;
    };
    const double columns = double(lastCell(b.max.x + kReach) - firstCell(b.min.x - kReach) + 1) *
                           double(lastCell(b.max.z + kReach) - firstCell(b.min.z - kReach) + 1);
    if (columns > double(nodes_.size())) {  // a volume wider than the level: look at every place once
        for (int n = 0; n < static_cast<int>(nodes_.size()); ++n)
            if (fits(n)) out.push_back(n);
        return out;
    }
    // The usual way for small volumes: only the columns nearby are looked up. Its tests must agree
    // with `fits`, or the answer would change with the size of the volume.
    for (int ix = firstCell(b.min.x - kReach); ix <= lastCell(b.max.x + kReach); ++ix)
        for (int iz = firstCell(b.min.z - kReach); iz <= lastCell(b.max.z + kReach); ++iz) {
            auto it = nodesAt_.find(key(ix, iz));
            if (it == nodesAt_.end()) continue;
            const float x = ix * kCell, z = iz * kCell;
            const float dx = std::max({b.min.x - x, 0.0f, x - b.max.x}), dz = std::max({b.min.z - z, 0.0f, z - b.max.z});
            if (dx * dx + dz * dz > kReach * kReach) continue;
            for (int n : it->second) {
                const float top = nodes_[n].top;
                if (top - 0.5f < b.max.y && top + limits_.height + limits_.jumpRise > b.min.y) out.push_back(n);
            }
        }
    return out;
}

// `reached` must have one entry for each place of this grid, as it is read by place number without
// a check.
bool NavGrid::touches(const std::vector<char>& reached, const Bounds& b) const {
    for (int n : nodesTouching(b))
        if (reached[n]) return true;
    return false;
}

// Dijkstra's search over the moves, giving the cheapest way to any goal with both ends included.
// It is empty when no goal can be reached, and just `from` when that is a goal itself.
std::vector<int> NavGrid::path(int from, const std::vector<int>& goals, const std::vector<char>* avoid) const {
    std::vector<char> goal(nodes_.size(), 0);
    for (int g : goals) goal[g] = 1;
    std::vector<float> cost(nodes_.size(), kInf);
    std::vector<int> back(nodes_.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[from] = 0;
    open.push({0, from});
    int found = -1;
    while (!open.empty()) {
        auto [c, n] = open.top();
        open.pop();
        // A place is queued again each time a cheaper way to it turns up; the older, dearer
        // entries are dropped here.
        if (c > cost[n]) continue;
        // Tested on leaving the queue, not on entering it, because only then is the cost known to
        // be the lowest.
        if (goal[n]) {
            found = n;
            break;
        }
        for (const Move& m : moves_[n]) {
            // Goals may be entered even when marked to avoid, and `from` is not tested at all, so
            // a way can begin or end among such places.
            if (avoid && (*avoid)[m.to] && !goal[m.to]) continue;
            const float nc = c + m.cost;
            if (nc < cost[m.to]) {
                cost[m.to] = nc;
                back[m.to] = n;
                open.push({nc, m.to});
            }
        }
    }
    std::vector<int> out;
    // Walks back from the goal to `from`, the one place on the way without a predecessor, so the
    // list comes out reversed.
    for (int n = found; n != -1; n = back[n]) out.push_back(n);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace gold::check
