/*
 * Finds contacts between a capsule and a box by working in the box's own frame, where the capsule
 * is a line segment with a radius. Bullet asks the nested CreateFunc for an algorithm for a pair,
 * then calls processCollision, which moves the segment's ends into that frame and gets the nearest
 * point from segmentNearestBox. One contact at most is added per call, by one of two routes: the
 * segment is clear of the box, or it reaches inside. The manifold holding the contacts lasts
 * between calls and may belong to the algorithm or come from outside.
 */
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

// With half extents of 1, a segment from (-2, 2, 0) to (2, 2, 0) is cut at 0.25 and 0.75. The
// first piece has its least value at 0.25, squared distance 1, and the later pieces only equal it.
btScalar segmentNearestBox(const btVector3& a, const btVector3& b, const btVector3& half, btScalar& fraction) {
    // The squared distance along the segment is convex and, between the points where the
    // segment crosses a face's plane, a single quadratic: its least value lies at an end of
    // such a piece or where that piece's slope is nought.
    const btVector3 d = b - a;
    // Room for both ends and two face planes on each of three axes.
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
        // A segment through an edge or corner crosses planes at the same fraction, which leaves an
        // empty piece.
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
        // A zero `den` means the distance is constant over the piece, so its middle serves as well
        // as any point.
        const btScalar t = den > 0 ? std::clamp(num / den, lo, hi) : mid;
        // `lo` needs no test: it is the start, or the end of the piece before.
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
                                         bool swapped)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(manifold), swapped_(swapped) {
    const btCollisionObjectWrapper* capsule = swapped ? b : a;
    const btCollisionObjectWrapper* box = swapped ? a : b;
    if (!manifold_ && m_dispatcher->needsCollision(capsule->getCollisionObject(), box->getCollisionObject())) {
        // The capsule goes in first whatever the pair's order, to match a normal that points from
        // box to capsule.
        manifold_ = m_dispatcher->getNewManifold(capsule->getCollisionObject(), box->getCollisionObject());
        ownManifold_ = true;
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    // There is none when the dispatcher refused the pair in the constructor.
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
    // The core leaves out the collision margin, which is added back to the contact point and depth
    // below.
    const btVector3 core = box->getHalfExtentsWithoutMargin();
    btScalar t;
    const btScalar squared = segmentNearestBox(top, bottom, core, t);
    const btScalar radius = capsule->getRadius(), margin = box->getMargin();
    // Nearer than 1e-5 the offset is too short to divide into a dependable normal.
    if (squared > btScalar(1e-10)) {
        const btVector3 p = top.lerp(bottom, t);
        btVector3 q;
        for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -core[i], core[i]);
        const btScalar distance = std::sqrt(squared);
        const btVector3 normal = boxWorld.getBasis() * ((p - q) / distance);  // from the box to the capsule
        const btScalar depth = distance - radius - margin;
        // A positive depth is a gap, and one below the threshold still makes a contact.
        if (depth < manifold_->getContactBreakingThreshold())
            result->addContactPoint(normal, boxWorld * q + normal * margin, depth);
    } else {
        // The axis reaches into the box (a body pushed deep in, or a trigger it stands in): out
        // through the face that frees it soonest, as Bullet's sphere-box test does for a centre
        // inside the box.
        btVector3 lo = top, hi = top;
        lo.setMin(bottom);
        hi.setMax(bottom);
        int face = 0;
        btScalar side = 1, need = core[0] - lo[0];
        for (int i = 0; i < 3; ++i)
            for (const btScalar s : {btScalar(1), btScalar(-1)}) {
                // How far the whole axis must move to clear this face: with a core of 0.5 and an
                // axis from 0.3 to 1.3, 0.2 upwards but 1.8 downwards.
                const btScalar n = s > 0 ? core[i] - lo[i] : hi[i] + core[i];
                if (n < need) {
                    need = n;
                    face = i;
                    side = s;
                }
            }
        btVector3 out(0, 0, 0);
        out[face] = side;
        // The deepest end of the axis, on the face it leaves by.
        btVector3 q = (side > 0 ? top[face] < bottom[face] : top[face] > bottom[face]) ? top : bottom;
        // That end may lie beyond the box sideways, so it is brought back within the face.
        for (int i = 0; i < 3; ++i) q[i] = std::clamp(q[i], -core[i], core[i]);
        q[face] = side * core[face];
        const btVector3 normal = boxWorld.getBasis() * out;
        result->addContactPoint(normal, boxWorld * q + normal * margin, -(need + radius + margin));
    }
    if (ownManifold_ && manifold_->getNumContacts()) result->refreshContactPoints();
}

void CapsuleBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    // The memory is the dispatcher's, hence the placement new.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (memory) CapsuleBoxAlgorithm(ci.m_manifold, ci, a, b, m_swapped);
}

}  // namespace gold
