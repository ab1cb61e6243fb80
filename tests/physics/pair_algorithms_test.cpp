// The specialised pair tests agree with Bullet's general convex path: the deepest contact's
// point, normal and depth, over a table of placements and both orders of the pair.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/physics/BulletSetup.h"

namespace gold {
namespace {

struct Found {
    btVector3 onB, normal;  // the point on the second object, the normal pointing from it to the first
    float depth;            // negative when they overlap
};

// One narrowphase test of a against b, as the world's dispatch would run it.
std::optional<Found> collide(btCollisionDispatcher& d, btCollisionObject& a, btCollisionObject& b, bool* special = nullptr) {
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = d.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (special) *special = dynamic_cast<btSphereBoxCollisionAlgorithm*>(algorithm) != nullptr;
    btManifoldResult result(&wa, &wb);
    btDispatcherInfo info;
    algorithm->processCollision(&wa, &wb, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    std::optional<Found> deepest;
    for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold* manifold = manifolds[m];
        const bool swapped = manifold->getBody0() != &a;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            if (deepest && p.getDistance() >= deepest->depth) continue;
            deepest = Found{swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB(),
                            swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB, p.getDistance()};
        }
    }
    algorithm->~btCollisionAlgorithm();
    d.freeCollisionAlgorithm(algorithm);
    return deepest;
}

TEST(PairAlgorithms, SphereAgainstBoxAgreesWithTheGeneralPath) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher general(&configuration);
    btCollisionDispatcher special(&configuration);
    BulletParts keep;
    useSpecialisedPairs(special, keep);

    btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));
    btSphereShape sphere(0.5f);
    const btQuaternion turned(btVector3(0.3f, 1, 0.2f).normalized(), 0.6f);
    struct Case {
        const char* name;
        btVector3 centre;  // of the sphere, in the box's frame
        bool turnedBox;
        float tolerance = 2e-3f;  // metres; with the centre inside, the general path's own
                                  // penetration search stops within a few millimetres
    };
    const Case cases[] = {
        {"face, shallow", {0.2f, 0.5f + 0.5f - 0.05f, 0.3f}, false},
        {"face, deeper", {-0.4f, 0.5f + 0.5f - 0.2f, -1.1f}, false},
        {"face, touching", {0.1f, 1.0f, 0.1f}, false},
        {"face, just apart", {0.1f, 1.005f, 0.1f}, false},
        {"side face", {1.0f + 0.45f, 0.1f, 0.5f}, false},
        {"edge", {1.0f + 0.3f, 0.5f + 0.3f, 0.0f}, false},
        {"corner", {1.0f + 0.25f, 0.5f + 0.25f, 2.0f + 0.25f}, false},
        {"centre inside, near the top", {0.2f, 0.35f, 0.1f}, false, 5e-3f},
        {"centre inside, near a side", {0.9f, 0.0f, -0.5f}, false, 5e-3f},
        {"face of a turned box", {0.2f, 0.5f + 0.5f - 0.1f, 0.3f}, true},
        {"edge of a turned box", {1.0f + 0.3f, 0.5f + 0.3f, 0.4f}, true},
    };
    for (const Case& c : cases) {
        btCollisionObject b, s;
        b.setCollisionShape(&box);
        s.setCollisionShape(&sphere);
        const btTransform boxAt(c.turnedBox ? turned : btQuaternion::getIdentity(), btVector3(3, -1, 2));
        b.setWorldTransform(boxAt);
        s.setWorldTransform(btTransform(btQuaternion::getIdentity(), boxAt * c.centre));
        for (bool sphereFirst : {true, false}) {
            btCollisionObject& first = sphereFirst ? s : b;
            btCollisionObject& second = sphereFirst ? b : s;
            const auto want = collide(general, first, second);
            bool used = false;
            const auto got = collide(special, first, second, &used);
            EXPECT_TRUE(used);
            const std::string what = std::string(c.name) + (sphereFirst ? ", sphere first" : ", box first");
            ASSERT_EQ(want.has_value(), got.has_value()) << what;
            if (!want) continue;
            EXPECT_NEAR(got->depth, want->depth, c.tolerance) << what;
            EXPECT_LT((got->onB - want->onB).length(), c.tolerance) << what;
            EXPECT_GT(got->normal.dot(want->normal), 0.9995f) << what;
        }
    }
}

}  // namespace
}  // namespace gold
