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
#include "engine/physics/CapsuleBox.h"

namespace gold {
namespace {

struct Found {
    btVector3 onB, normal;  // the point on the second object, the normal pointing from it to the first
    float depth;            // negative when they overlap
};

// One narrowphase test of a against b, as the world's dispatch would run it; `special` says
// whether the algorithm was a `Special`.
template <class Special = btSphereBoxCollisionAlgorithm>
std::optional<Found> collide(btCollisionDispatcher& d, btCollisionObject& a, btCollisionObject& b, bool* special = nullptr) {
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = d.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (special) *special = dynamic_cast<Special*>(algorithm) != nullptr;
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

// Bullet's own dispatch beside one with the specialised pairs registered.
class PairAlgorithms : public ::testing::Test {
protected:
    PairAlgorithms() { useSpecialisedPairs(special, keep); }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher general{&configuration};
    btCollisionDispatcher special{&configuration};
    BulletParts keep;
};

TEST_F(PairAlgorithms, SphereAgainstBoxAgreesWithTheGeneralPath) {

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

// The capsule stands, lies and leans on a box. Where it lies along a face the nearest points
// are a whole segment and either path may pick any of them: there only depth and normal count.
TEST_F(PairAlgorithms, CapsuleAgainstBoxAgreesWithTheGeneralPath) {

    btBoxShape box(btVector3(1.0f, 0.5f, 2.0f));
    btCapsuleShape capsule(0.3f, 1.2f);  // its axis 1.2 m long, along y
    const btQuaternion turned(btVector3(0.3f, 1, 0.2f).normalized(), 0.6f);
    const btQuaternion lying(btVector3(0, 0, 1), SIMD_HALF_PI), leaning(btVector3(1, 0, 1).normalized(), 0.5f);
    const btScalar standing = 0.5f + 0.6f + 0.3f;  // the centre's height when it stands on the top
    struct Case {
        const char* name;
        btVector3 centre;  // of the capsule, in the box's frame
        btQuaternion turn;  // of the capsule, in the box's frame
        bool turnedBox = false;
        bool onePoint = true;  // whether the nearest points are single points
        float tolerance = 2e-3f;
    };
    const Case cases[] = {
        {"standing on the top, shallow", {0.2f, standing - 0.02f, 0.3f}, btQuaternion::getIdentity()},
        {"standing on the top, touching", {0.2f, standing, 0.3f}, btQuaternion::getIdentity()},
        {"standing on the top, just apart", {0.2f, standing + 0.005f, 0.3f}, btQuaternion::getIdentity()},
        {"standing on the top, deeper", {-0.6f, standing - 0.25f, 1.5f}, btQuaternion::getIdentity()},
        {"lying on the top", {0.1f, 0.5f + 0.3f - 0.03f, 0.2f}, lying, false, false},
        {"leaning over an edge", {1.0f + 0.2f, standing - 0.2f, 0.4f}, leaning},
        {"leaning over a corner", {1.0f + 0.1f, standing - 0.25f, 2.0f + 0.1f}, leaning},
        {"beside a side face", {1.0f + 0.3f - 0.03f, 0.1f, 0.5f}, btQuaternion::getIdentity(), false, false},
        {"under the bottom's edge", {1.0f + 0.15f, -0.5f - 0.6f - 0.1f, 0.0f}, btQuaternion::getIdentity()},
        {"its axis inside the box", {0.2f, 0.5f + 0.3f, 0.3f}, btQuaternion::getIdentity(), false, true, 5e-3f},
        {"standing on a turned box", {0.2f, standing - 0.05f, 0.3f}, btQuaternion::getIdentity(), true},
        {"leaning on a turned box's edge", {1.0f + 0.2f, standing - 0.2f, 0.4f}, leaning, true},
    };
    for (const Case& c : cases) {
        btCollisionObject b, k;
        b.setCollisionShape(&box);
        k.setCollisionShape(&capsule);
        const btTransform boxAt(c.turnedBox ? turned : btQuaternion::getIdentity(), btVector3(3, -1, 2));
        b.setWorldTransform(boxAt);
        k.setWorldTransform(boxAt * btTransform(c.turn, c.centre));
        for (bool capsuleFirst : {true, false}) {
            btCollisionObject& first = capsuleFirst ? k : b;
            btCollisionObject& second = capsuleFirst ? b : k;
            const auto want = collide(general, first, second);
            bool used = false;
            const auto got = collide<CapsuleBoxAlgorithm>(special, first, second, &used);
            EXPECT_TRUE(used);
            const std::string what = std::string(c.name) + (capsuleFirst ? ", capsule first" : ", box first");
            ASSERT_EQ(want.has_value(), got.has_value()) << what;
            if (!want) continue;
            EXPECT_NEAR(got->depth, want->depth, c.tolerance) << what;
            if (c.onePoint) {
                EXPECT_LT((got->onB - want->onB).length(), c.tolerance) << what;
            }
            EXPECT_GT(got->normal.dot(want->normal), 0.9995f) << what;
        }
    }
}

// On a floor hundreds of metres wide, far from the origin, the contact is at the hero's feet and
// as deep as they are sunk.
TEST_F(PairAlgorithms, ACapsuleStandsOnAWideFloorAtItsDepth) {
    btBoxShape floor(btVector3(300, 0.5f, 300));
    btCapsuleShape capsule(0.3f, 1.2f);
    btCollisionObject f, k;
    f.setCollisionShape(&floor);
    k.setCollisionShape(&capsule);
    f.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-500, -0.5f, 2200)));
    for (float sunk : {0.0f, 0.01f, 0.03f}) {
        const btVector3 feet(-437.3f, -sunk, 2291.7f);
        k.setWorldTransform(btTransform(btQuaternion::getIdentity(), feet + btVector3(0, 0.9f, 0)));
        const auto got = collide(special, k, f);
        ASSERT_TRUE(got.has_value()) << sunk;
        EXPECT_NEAR(got->depth, -sunk, 1e-4) << sunk;
        EXPECT_NEAR(got->normal.y(), 1, 1e-6) << sunk;
        EXPECT_LT((got->onB - btVector3(feet.x(), 0, feet.z())).length(), 1e-3) << sunk;
    }
}

}  // namespace
}  // namespace gold
