#include "engine/physics/GameBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>

#include "engine/physics/StepThreads.h"

namespace gold {

namespace {
// The broadphase's lists of proxies by the step they last moved in, kept as Bullet keeps them.
void append(btDbvtProxy* p, btDbvtProxy*& head) {
    p->links[0] = nullptr;
    p->links[1] = head;
    if (head) head->links[0] = p;
    head = p;
}
void remove(btDbvtProxy* p, btDbvtProxy*& head) {
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else head = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
}
constexpr btScalar kStepsAhead = 2;
// Pieces of the walk per thread: enough that a thread done early finds more to take.
constexpr std::size_t kPiecesPerThread = 16;
// A few moving bodies (a hero and what it pushes) are walked faster than the helpers wake.
constexpr int kMovingToShare = 64;
}  // namespace

void GameBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    file(p, lo, hi, fits(*p, lo, hi), dispatcher);
}

void GameBroadphase::file(btDbvtProxy* p, const btVector3& lo, const btVector3& hi, bool fits, btDispatcher* dispatcher) {
    // Found pairs at once on a move: Bullet's own way, which we never use.
    if (!m_deferedcollide) return btDbvtBroadphase::setAabb(p, lo, hi, dispatcher);
    if (p->stage == STAGECOUNT) {  // at rest so far: back among the moving
        m_sets[FIXED_SET].remove(p->leaf);
        p->leaf = m_sets[DYNAMIC_SET].insert(btDbvtVolume::FromMM(lo, hi), p);
        m_needcleanup = true;
    } else {
        ++m_updates_call;
        if (!fits) {
            btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
            // A jump (the bounds left their leaf altogether) gets no padding.
            if (Intersect(p->leaf->volume, bounds)) {
                bounds.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
                // At most a quarter of its own size: a burst's small fast pieces padded by
                // their travel would overlap many times over and each pair cost a test.
                const btVector3 most = (hi - lo) * btScalar(0.25);
                btVector3 ahead = (lo - p->m_aabbMin) * kStepsAhead;
                ahead.setMin(most);
                ahead.setMax(-most);
                bounds.SignedExpand(ahead);
            }
            m_sets[DYNAMIC_SET].update(p->leaf, bounds);
            ++m_updates_done;
            m_needcleanup = true;
        }
    }
    unlist(*p);
    p->m_aabbMin = lo;
    p->m_aabbMax = hi;
    p->stage = m_stageCurrent;
    list(*p);
}

void GameBroadphase::list(btDbvtProxy& p) { append(&p, m_stageRoots[p.stage]); }
void GameBroadphase::unlist(btDbvtProxy& p) { remove(&p, m_stageRoots[p.stage]); }

void GameBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (!m_deferedcollide) return btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    collide(dispatcher);
    performDeferredRemoval(dispatcher);
}

// Bullet's own pass, with its two tree-against-tree walks shared out.
void GameBroadphase::collide(btDispatcher* dispatcher) {
    m_sets[DYNAMIC_SET].optimizeIncremental(1 + (m_sets[DYNAMIC_SET].m_leaves * m_dupdates) / 100);
    if (m_fixedleft) {
        const int count = 1 + (m_sets[FIXED_SET].m_leaves * m_fupdates) / 100;
        m_sets[FIXED_SET].optimizeIncremental(count);
        m_fixedleft = std::max(0, m_fixedleft - count);
    }
    // What did not move for a step goes to the fixed tree.
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    if (btDbvtProxy* current = m_stageRoots[m_stageCurrent]) {
        do {
            btDbvtProxy* next = current->links[1];
            remove(current, m_stageRoots[current->stage]);
            append(current, m_stageRoots[STAGECOUNT]);
            m_sets[DYNAMIC_SET].remove(current->leaf);
            const btDbvtVolume bounds = btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax);
            current->leaf = m_sets[FIXED_SET].insert(bounds, current);
            current->stage = STAGECOUNT;
            current = next;
        } while (current);
        m_fixedleft = m_sets[FIXED_SET].m_leaves;
        m_needcleanup = true;
    }

    seeds_.clear();
    passing_ = held_ && held_->passingOver();
    cut(m_sets[DYNAMIC_SET].m_root, m_sets[FIXED_SET].m_root);
    cut(m_sets[DYNAMIC_SET].m_root, m_sets[DYNAMIC_SET].m_root);
    if (pieces_.size() < seeds_.size()) pieces_.resize(seeds_.size());
    stacks_.resize(static_cast<std::size_t>(threads_.count()));
    threads_.run(static_cast<int>(seeds_.size()), [&](int i, int thread) {
        Piece& piece = pieces_[static_cast<std::size_t>(i)].value;
        piece.found.clear();
        piece.visits = 0;
        walk(seeds_[static_cast<std::size_t>(i)], piece, stacks_[static_cast<std::size_t>(thread)].value);
    }, m_sets[DYNAMIC_SET].m_leaves >= kMovingToShare);
    passedOver_ = 0;
    for (std::size_t i = 0; i < seeds_.size(); ++i) {
        passedOver_ += pieces_[i].value.passed;
        for (auto [a, b] : pieces_[i].value.found) {
            btBroadphasePair* pair = m_paircache->addOverlappingPair(a, b);
            if (pair && held_ && held_->holds(a, b)) pair->m_internalTmpValue = kHeldMark;
        }
        m_newpairs += pieces_[i].value.visits;
    }

    // Pairs whose bounds parted are dropped, a share of the list each step.
    if (m_needcleanup) {
        btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
        if (pairs.size() > 0) {
            int ni = std::min(pairs.size(), std::max(m_newpairs, (pairs.size() * m_cupdates) / 100));
            for (int i = 0; i < ni; ++i) {
                btBroadphasePair& p = pairs[(m_cid + i) % pairs.size()];
                auto* pa = static_cast<btDbvtProxy*>(p.m_pProxy0);
                auto* pb = static_cast<btDbvtProxy*>(p.m_pProxy1);
                if (!Intersect(pa->leaf->volume, pb->leaf->volume)) {
                    m_paircache->removeOverlappingPair(pa, pb, dispatcher);
                    --ni;
                    --i;
                }
            }
            m_cid = pairs.size() > 0 ? (m_cid + ni) % pairs.size() : 0;
        }
    }
    ++m_pid;
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? static_cast<btScalar>(m_updates_done) / static_cast<btScalar>(m_updates_call) : 0;
    m_updates_done /= 2;
    m_updates_call /= 2;
}

namespace {
// What one pair of nodes leads to, in the order the walk meets it: the walk keeps a stack, so
// of the pairs it pushes the last comes first. Returns false when the pair leads nowhere and
// `leaf` when it is itself a pair of leaves to report.
template <class F>
bool open(const btDbvtNode* a, const btDbvtNode* b, bool& leaf, F&& push) {
    leaf = false;
    if (a == b) {
        if (!a->isinternal()) return false;
        push(a->childs[0], a->childs[1]);
        push(a->childs[1], a->childs[1]);
        push(a->childs[0], a->childs[0]);
        return true;
    }
    if (!Intersect(a->volume, b->volume)) return false;
    if (a->isinternal() && b->isinternal()) {
        push(a->childs[1], b->childs[1]);
        push(a->childs[0], b->childs[1]);
        push(a->childs[1], b->childs[0]);
        push(a->childs[0], b->childs[0]);
    } else if (a->isinternal()) {
        push(a->childs[1], b);
        push(a->childs[0], b);
    } else if (b->isinternal()) {
        push(a, b->childs[1]);
        push(a, b->childs[0]);
    } else {
        leaf = true;
    }
    return true;
}
}  // namespace

// The walk of (a, b) as pieces in walk order: opened a level at a time until there are enough.
void GameBroadphase::cut(const btDbvtNode* a, const btDbvtNode* b) {
    if (!a || !b) return;
    const std::size_t wanted = threads_.count() > 1 ? kPiecesPerThread * static_cast<std::size_t>(threads_.count()) : 1;
    std::vector<NodePair> level{{a, b}};
    for (bool opened = true; opened && level.size() < wanted;) {
        opened = false;
        next_.clear();
        for (NodePair p : level) {
            bool leaf = false;
            if (!open(p.a, p.b, leaf, [&](const btDbvtNode* x, const btDbvtNode* y) { next_.push_back({x, y}); })) continue;
            if (leaf) next_.push_back(p);
            else opened = true;
        }
        level.swap(next_);
    }
    seeds_.insert(seeds_.end(), level.begin(), level.end());
}

void GameBroadphase::walk(NodePair from, Piece& piece, std::vector<NodePair>& stack) const {
    stack.clear();
    stack.push_back(from);
    int visits = 0, passed = 0;
    while (!stack.empty()) {
        const NodePair p = stack.back();
        stack.pop_back();
        bool leaf = false;
        // Pushed in reverse of the order they are to be met.
        const std::size_t base = stack.size();
        if (!open(p.a, p.b, leaf, [&](const btDbvtNode* x, const btDbvtNode* y) { stack.push_back({x, y}); })) continue;
        if (leaf) {
            ++visits;
            auto* pa = static_cast<btBroadphaseProxy*>(p.a->data);
            auto* pb = static_cast<btBroadphaseProxy*>(p.b->data);
            // A known pair stays as it is: only new ones go to the list, after the walk.
            if (passing_ && held_->passesOver(pa, pb)) {
                ++passed;
                continue;
            }
            if (!m_paircache->findPair(pa, pb)) piece.found.push_back({pa, pb});
            continue;
        }
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
    piece.visits = visits;
    piece.passed = passed;
}

}  // namespace gold
