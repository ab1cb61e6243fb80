#include "engine/physics/CapsuleBox.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace gold {

btScalar segmentNearestBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& fraction) {
    // The squared distance along the segment is convex and, between the points where the
    // segment crosses a face's plane, a single quadratic: its least value lies at an end of
    // such a piece or where that piece's slope is nought.
    const btVector3 d = b - a;
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const btScalar face : {-half[i], half[i]}) {
            const btScalar t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    std::sort(cuts, cuts + n);
    auto squared = [&](btScalar t) {
        btScalar s = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = a[i] + d[i] * t, over = std::abs(x) - half[i];
            if (over > 0) s += over * over;
        }
        return s;
    };
    fraction = 0;
    btScalar best = squared(0);
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar lo = cuts[k], hi = cuts[k + 1];
        if (hi <= lo) continue;
        // Which faces the piece lies beyond, read at its middle.
        const btScalar mid = (lo + hi) / 2;
        btScalar num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = a[i] + d[i] * mid;
            if (std::abs(x) <= half[i]) continue;
            const btScalar face = x > 0 ? half[i] : -half[i];
            num -= (a[i] - face) * d[i];
            den += d[i] * d[i];
        }
        const btScalar t = den > 0 ? std::clamp(num / den, lo, hi) : mid;
        for (const btScalar c : {t, hi}) {
            const btScalar s = squared(c);
            if (s < best) {
                best = s;
                fraction = c;
            }
        }
    }
    return best;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         bool swapped, btCollisionAlgorithmCreateFunc* general)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(manifold), swapped_(swapped), general_(general) {
    const btCollisionObjectWrapper* capsule = swapped ? b : a;
    const btCollisionObjectWrapper* box = swapped ? a : b;
    if (!manifold_ && m_dispatcher->needsCollision(capsule->getCollisionObject(), box->getCollisionObject())) {
        manifold_ = m_dispatcher->getNewManifold(capsule->getCollisionObject(), box->getCollisionObject());
        ownManifold_ = true;
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (fallback_) {
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capsuleAt = swapped_ ? b : a;
    const btCollisionObjectWrapper* boxAt = swapped_ ? a : b;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleAt->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxAt->getCollisionShape());
    result->setPersistentManifold(manifold_);

    const btTransform& boxWorld = boxAt->getWorldTransform();
    const btTransform& capsuleWorld = capsuleAt->getWorldTransform();
    btVector3 axis(0, 0, 0);
    axis[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 top = boxWorld.invXform(capsuleWorld * axis), bottom = boxWorld.invXform(capsuleWorld * -axis);
    const btVector3 core = box->getHalfExtentsWithoutMargin();
    btScalar t;
    const btScalar squared = segmentNearestBox(top, bottom, core, t);
    // Within a hair of the core box the normal means nothing: the general path searches it out.
    if (squared <= btScalar(1e-10)) {
        if (!fallback_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = manifold_;
            fallback_ = general_->CreateCollisionAlgorithm(ci, capsuleAt, boxAt);
        }
        // In the manifold's order, capsule first, as the points it adds are read.
        fallback_->processCollision(capsuleAt, boxAt, info, result);
    } else {
        const btVector3 p = top.lerp(bottom, t);
        btVector3 q;
        for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -core[i], core[i]);
        const btScalar distance = std::sqrt(squared);
        const btVector3 normal = boxWorld.getBasis() * ((p - q) / distance);  // from the box to the capsule
        const btScalar margin = box->getMargin();
        const btScalar depth = distance - capsule->getRadius() - margin;
        if (depth < manifold_->getContactBreakingThreshold())
            result->addContactPoint(normal, boxWorld * q + normal * margin, depth);
    }
    if (ownManifold_ && manifold_->getNumContacts()) result->refreshContactPoints();
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci.m_manifold, ci, a, b, m_swapped, general);
}

}  // namespace gold
