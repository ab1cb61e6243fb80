#pragma once
// Bullet's tree broadphase as the game steps it: bounds padded ahead of a moving body, and the
// step's search for overlapping bounds shared among the step's threads.
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/OwnLine.h"

namespace gold {

class StepThreads;

// A moving body sliding at speed leaves bounds padded all round every step, and each time its
// leaf is taken out of the tree and put back in from the root; padded two steps' travel ahead,
// it is re-filed every few steps (padding no more than a quarter of its size ahead).
//
// The search for overlapping bounds walks the moving tree against the fixed one and against
// itself. The walk is cut into pieces whose leaf pairs come out, piece after piece, in the very
// order one walk would give; each piece is walked on whichever thread takes it, looking up only
// whether a pair is known. The new pairs then go into the pair list in that order, so every
// thread count lists the same pairs in the same order. What else it does is Bullet's own.
class GameBroadphase final : public btDbvtBroadphase {
public:
    explicit GameBroadphase(StepThreads& threads) : threads_(threads) {}

    // Which new pairs are held apart: listed like any other (so the walk knows them and does
    // not find them anew every step), marked on the pair, and passed over by the narrowphase.
    // They are let go as any pair is, when their bounds part. Pairs that are sure to be held
    // whenever they meet (in the first steps of a burst) the walk need not look up or list
    // until the last of those steps: `passesOver` says which.
    struct HeldApart {
        virtual bool holds(btBroadphaseProxy* a, btBroadphaseProxy* b) const = 0;
        virtual bool passesOver(btBroadphaseProxy* a, btBroadphaseProxy* b) const = 0;
        // Whether this step's walk may pass any pair over at all: most steps follow no burst.
        virtual bool passingOver() const = 0;

    protected:
        ~HeldApart() = default;
    };
    void holdApart(const HeldApart* rule) { held_ = rule; }
    static bool heldApart(const btBroadphasePair& pair) { return pair.m_internalTmpValue == kHeldMark; }
    int passedOver() const { return passedOver_; }  // by the last walk

    void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Whether new bounds still lie inside a proxy's leaf. Only reads the tree, so a step's
    // threads ask it at once for their own bodies.
    static bool fits(const btDbvtProxy& p, const btVector3& lo, const btVector3& hi) {
        return p.stage != STAGECOUNT && p.leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi));
    }
    void file(btDbvtProxy* p, const btVector3& lo, const btVector3& hi, bool fits, btDispatcher* dispatcher);

private:
    struct NodePair {
        const btDbvtNode* a;
        const btDbvtNode* b;
    };
    struct Piece {
        std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> found;  // pairs not yet listed
        int visits = 0;  // leaf pairs met, as Bullet counts them
        int passed = 0;  // of them, held apart and not looked up
    };
    void collide(btDispatcher* dispatcher);
    void cut(const btDbvtNode* a, const btDbvtNode* b);
    void walk(NodePair from, Piece& piece, std::vector<NodePair>& stack) const;
    void list(btDbvtProxy& p);
    void unlist(btDbvtProxy& p);

    static constexpr int kHeldMark = 1;  // in the pair's spare word, which Bullet's pair list leaves alone
    StepThreads& threads_;
    const HeldApart* held_ = nullptr;
    bool passing_ = false;  // this walk asks `held_` which pairs to pass over
    int passedOver_ = 0;
    std::vector<NodePair> seeds_, next_;  // this step's pieces, in walk order
    std::vector<OwnLine<Piece>> pieces_;
    std::vector<OwnLine<std::vector<NodePair>>> stacks_;  // one per thread
};

}  // namespace gold
