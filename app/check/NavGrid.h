#pragma once
// Where the hero can stand and go: a grid of standing places built from solid colliders and the
// character motor's limits, with walking, stepping and jumping moves between them.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace gold::check {

// A solid box in the world: centre, half edge lengths, rotation.
struct SolidBox {
    Vec3 center;
    Vec3 half;
    Quat rotation;
};

// An axis-aligned box (targets, volumes).
struct Bounds {
    Vec3 min, max;
    static Bounds of(const SolidBox& box);
};

// What the hero's body and motor allow.
struct MoveLimits {
    float radius = 0.3f;     // capsule radius
    float height = 1.8f;     // capsule height
    float step = 0.2f;       // highest rise walked without a jump
    float slopeDegrees = 40; // steepest slope walked
    float jumpRise = 0.8f;   // highest rise a jump clears
    float jumpReach = 2.0f;  // longest gap a jump clears
};

class NavGrid {
public:
    static constexpr float kCell = 0.5f;
    // The check's bounds: a place farther out on any axis is not walked (cell numbers stay far
    // inside an int), and the solids together cover at most this many columns of cells.
    static constexpr float kFarthest = 100000;
    static constexpr double kMaxCells = 2e6;
    static bool withinReach(const Bounds& b);
    static bool withinReach(Vec3 p) { return withinReach(Bounds{p, p}); }
    // The cell columns a solid box covers (as NavGrid would), without making them.
    static double cellsCovered(const SolidBox& box);

    NavGrid(const std::vector<SolidBox>& solids, MoveLimits limits);

    struct Node {
        int ix, iz;
        float top;  // height of the ground the feet stand on
    };
    struct Move {
        int to;
        bool jump;
        float cost;
    };

    std::size_t size() const { return nodes_.size(); }
    const Node& node(int id) const { return nodes_[id]; }
    Vec3 position(int id) const { return {nodes_[id].ix * kCell, nodes_[id].top, nodes_[id].iz * kCell}; }
    const std::vector<Move>& moves(int id) const { return moves_[id]; }
    const MoveLimits& limits() const { return limits_; }

    // The standing place closest to `p` (within a metre across and half a metre up or down).
    std::optional<int> nodeNear(Vec3 p) const;
    // Whether `p` stands on solid ground with room for the body above it.
    bool onGround(Vec3 p) const;
    bool insideSolid(Vec3 p) const;

    // Marks every node reachable from `from` (added to `reached`, which it keeps).
    void spread(const std::vector<int>& from, std::vector<char>& reached) const;
    // Whether a reached node lets the hero's body touch `b`.
    bool touches(const std::vector<char>& reached, const Bounds& b) const;
    std::vector<int> nodesTouching(const Bounds& b) const;
    // Cheapest way from `from` to any of `goals`, both ends included; empty when there is none.
    // Nodes marked in `avoid` are only entered when they are goals.
    std::vector<int> path(int from, const std::vector<int>& goals, const std::vector<char>* avoid = nullptr) const;

private:
    struct Span {
        float bottom, top;
    };
    static std::int64_t key(int ix, int iz) { return (static_cast<std::int64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iz); }
    const std::vector<Span>* column(int ix, int iz) const;
    bool blocked(int ix, int iz, float from, float to) const;  // a span overlaps (from, to)
    void addSpans(const SolidBox& box);
    void buildNodes();
    void buildMoves();
    std::optional<int> highestAtOrBelow(int ix, int iz, float y, float lowest) const;

    MoveLimits limits_;
    std::unordered_map<std::int64_t, std::vector<Span>> columns_;
    std::unordered_map<std::int64_t, std::vector<int>> nodesAt_;  // by column, lowest first
    std::vector<Node> nodes_;
    std::vector<std::vector<Move>> moves_;
};

}  // namespace gold::check
