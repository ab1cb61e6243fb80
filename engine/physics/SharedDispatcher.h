#pragma once
// Bullet's dispatcher with the narrowphase spread over the step's threads. Debian builds
// Bullet without its own threading (its parallel loops run in turn), so the work is ours: the
// pair list is cut into fixed runs, each tested on whichever thread takes it, and the
// manifolds made and dropped meanwhile are filed afterwards in run order, exactly as one
// thread going through the pairs in order would have filed them. Every thread count gives
// the same manifold list, so the same solve.
#include <mutex>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include "engine/physics/OwnLine.h"

namespace gold {

class StepThreads;

class SharedDispatcher final : public btCollisionDispatcher {
public:
    SharedDispatcher(btCollisionConfiguration* configuration, StepThreads& threads)
        : btCollisionDispatcher(configuration), threads_(threads) {}

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

    struct Run {
        struct Change {
            btPersistentManifold* manifold;
            bool made;
        };
        std::vector<Change> changes;
    };

private:
    StepThreads& threads_;
    std::mutex pools_;  // Bullet's pools of manifolds and algorithms are not shared-safe
    std::vector<OwnLine<Run>> runs_;
};

}  // namespace gold
