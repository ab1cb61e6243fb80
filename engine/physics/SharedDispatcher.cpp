/*
 * Tests the overlapping pairs in runs on the step's threads, then replays the manifold changes on
 * the calling thread. While a thread tests a run, tRun points at that run's change list, and the
 * overridden Bullet calls use it to log manifolds and to lock the shared pools. With tRun null
 * they go straight to Bullet's own versions.
 */
#include "engine/physics/SharedDispatcher.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "engine/physics/GameBroadphase.h"
#include "engine/physics/StepThreads.h"

namespace gold {

namespace {
// The run the calling thread is testing, while it tests one.
thread_local SharedDispatcher::Run* tRun = nullptr;
constexpr int kPairsPerRun = 64;
}  // namespace

void SharedDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                 btDispatcher*) {
    btBroadphasePairArray& list = pairs->getOverlappingPairArray();
    const int count = list.size();
    // Rounds up: 130 pairs make 3 runs, 0 to 63, 64 to 127 and 128 to 129.
    const int runs = (count + kPairsPerRun - 1) / kPairsPerRun;
    // Grown before the threads start, since each holds a reference into the vector while it works.
    if (static_cast<int>(runs_.size()) < runs) runs_.resize(static_cast<std::size_t>(runs));
    btNearCallback near = getNearCallback();
    threads_.run(runs, [&](int r, int) {
        Run& run = runs_[static_cast<std::size_t>(r)].value;
        run.changes.clear();
        tRun = &run;
        const int end = std::min(count, (r + 1) * kPairsPerRun);
        for (int i = r * kPairsPerRun; i < end; ++i)
            if (!GameBroadphase::heldApart(list[i])) near(list[i], *this, info);
        tRun = nullptr;
    });
    // What one thread would have done, change by change, in pair order.
    for (int r = 0; r < runs; ++r)
        for (const Run::Change& c : runs_[static_cast<std::size_t>(r)].value.changes) {
            if (c.made) {
                // Bullet finds a manifold by this index when releasing it. One made and dropped in
                // the same run was logged in that order, so its index is set before its release.
                c.manifold->m_index1a = m_manifoldsPtr.size();
                m_manifoldsPtr.push_back(c.manifold);
            } else {
                btCollisionDispatcher::releaseManifold(c.manifold);
            }
        }
}

btPersistentManifold* SharedDispatcher::getNewManifold(const btCollisionObject* a, const btCollisionObject* b) {
    if (!tRun) return btCollisionDispatcher::getNewManifold(a, b);
    btPersistentManifold* m;
    {
        std::lock_guard lock(pools_);
        m = btCollisionDispatcher::getNewManifold(a, b);
        // Bullet's version has just appended it and the lock is still held, so the last entry is
        // this manifold.
        m_manifoldsPtr.pop_back();  // filed after the pass
    }
    tRun->changes.push_back({m, true});
    return m;
}

void SharedDispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (!tRun) return btCollisionDispatcher::releaseManifold(manifold);
    tRun->changes.push_back({manifold, false});
}

void* SharedDispatcher::allocateCollisionAlgorithm(int size) {
    if (!tRun) return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    std::lock_guard lock(pools_);
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void SharedDispatcher::freeCollisionAlgorithm(void* ptr) {
    if (!tRun) return btCollisionDispatcher::freeCollisionAlgorithm(ptr);
    std::lock_guard lock(pools_);
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

}  // namespace gold
