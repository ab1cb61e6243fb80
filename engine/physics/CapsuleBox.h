#pragma once
// A capsule against a box in closed form: the nearest points of the capsule's axis and the box,
// where Bullet's general convex path iterates (on level two's floors it also ran its penetration
// search in about two steps of five). The hero stands on boxes every step. An axis that reaches
// into the box leaves it by the nearest face.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace gold {

class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    bool ownManifold_ = false;
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

// The nearest points of the segment a-b and a box of half extents `half` about the origin
// (all in the box's frame): the segment's fraction and the squared distance.
btScalar segmentNearestBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& fraction);

}  // namespace gold
