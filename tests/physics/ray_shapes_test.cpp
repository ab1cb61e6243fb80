// The closed-form ray and sphere sweep tests agree with Bullet's own cast at the same shape:
// whether it hits, where along the way, and the normal, over tables at a turned box and a sphere.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/physics/RayShapes.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

// One answer in the form both sides are compared in: the fraction of the way from start to end, 0
// to 1, and the surface normal in world space. A miss is an empty optional, never a Hit with odd
// values.
struct Hit {
    btScalar fraction;
    btVector3 normal;
};

// Casts against one shape without a world: the collision object lives only for this call and
// borrows the shape, so no broadphase takes part and only the shape test itself is compared.
std::optional<Hit> bulletRay(btCollisionShape& shape, const btTransform& at, const btVector3& from, const btVector3& to) {
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(at);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // A ray has no turn of its own, so both transforms keep the identity basis and carry just the
    // end points.
    btTransform f = btTransform::getIdentity(), t = btTransform::getIdentity();
    f.setOrigin(from);
    t.setOrigin(to);
    btCollisionWorld::rayTestSingle(f, t, &object, &shape, at, cb);
    // The callback's fraction and normal mean something only after a hit, so a miss returns before
    // they are read.
    if (!cb.hasHit()) return std::nullopt;
    return Hit{cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

struct Case {
    const char* what;
    btVector3 from, to;
};

// Bullet's cast is an approximation: within a centimetre along the ray and 5 degrees of normal.
void expectSame(const Case& k, const std::optional<Hit>& bullet, bool ours, btScalar fraction, const btVector3& normal) {
    // Both must agree on hit or miss first. A failed ASSERT leaves this function, so bullet is
    // never dereferenced when empty; the caller's loop goes on to its next case.
    ASSERT_EQ(bullet.has_value(), ours);
    if (!ours) return;
    // Fractions are scaled by the ray's length so the tolerance is in metres: on a 4 m ray, 0.01 m
    // is a fraction of 0.0025, while on a short ray the same fraction would be a much smaller
    // distance.
    EXPECT_NEAR(fraction * (k.to - k.from).length(), bullet->fraction * (k.to - k.from).length(), 0.01);
    // For unit normals the dot product is the cosine of the angle between them, so it must exceed
    // cos 5°, about 0.9962. A normal left at zero gives 0 and fails.
    EXPECT_GT(normal.dot(bullet->normal), std::cos(5 * SIMD_PI / 180))
        << "normal (" << normal.x() << ", " << normal.y() << ", " << normal.z() << ")";
}

// Every ray of the table by the closed form `ours` and by Bullet's cast at the same shape.
template <std::size_t N, class Ours>
void expectEachAsBullet(const Case (&cases)[N], btCollisionShape& shape, const btTransform& at, Ours ours) {
    for (const Case& k : cases) {
        // Puts the case's name on each failure inside expectSame, which otherwise could not tell
        // which row of the table it came from.
        SCOPED_TRACE(k.what);
        // Neither start value can pass for an answer: a hit that forgets to write them would lie a
        // whole ray length behind the start, with a zero normal.
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        const bool hit = ours(k.from, k.to, fraction, normal);
        expectSame(k, bulletRay(shape, at, k.from, k.to), hit, fraction, normal);
    }
}

TEST(RayShapes, ABoxAgreesWithBulletsCast) {
    const btVector3 half(1.0f, 0.25f, 2.0f);
    btBoxShape shape(half);
    // The turn is about a tilted axis, so none of the box's axes lines up with the world's and a
    // mix-up of local and world space shows as a wrong place or normal.
    btTransform at(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.6f), btVector3(2, 1, -1));
    const btVector3 c = at.getOrigin();
    // The box's own axes in world space. The cases are laid out along them, so their numbers
    // compare directly with the half extents: the top lies 0.25 along up, the end 1 along side.
    const btVector3 up = at.getBasis() * btVector3(0, 1, 0);
    const btVector3 side = at.getBasis() * btVector3(1, 0, 0);
    // Sits 0.01 short of the box's end at z = 2. The ray near it starts at 1.01 along side, just
    // outside, and ends at 0.8; halfway it crosses the top at 0.905, so it must enter by the top
    // and not by the side.
    const btVector3 corner = at * btVector3(1, 0.25f, 1.99f);
    // The first ray runs from 2 above the centre to 2 below and meets the top at 0.25, a fraction
    // of 1.75 / 4 = 0.4375. The misses are close ones: 1.2 along side passes an end at 1, and 0.3
    // along up passes 0.05 over the top. Rays from inside have no expected result written down;
    // they need only do as Bullet does.
    const Case cases[] = {
        {"down onto the top face", c + up * 2, c - up * 2},
        {"up into the bottom face", c - up * 3, c},
        {"slanting onto the top", c + up * 2 + side * 1.5f, c - up * 0.1f},
        {"sideways into an end", c + side * 4, c},
        {"near a corner", corner + up * 1 + side * 0.01f, corner - up * 1 - side * 0.2f},
        {"past the side", c + side * 1.2f + up * 2, c + side * 1.2f - up * 2},
        {"short of the box", c + up * 3, c + up * 1},
        {"from inside", c, c + up * 3},
        {"from just inside the top, down", c + up * 0.2f, c - up * 3},
        {"from just inside the top, up", c + up * 0.2f, c + up * 3},
        {"from just inside the top, down, off centre", c + up * 0.23f + side * 0.5f, c - up * 3 + side * 0.5f},
        {"along a face, outside it", c + up * 0.3f + side * 3, c + up * 0.3f - side * 3},
        {"world down from above", c + btVector3(0.2f, 3, 0.1f), c + btVector3(0.2f, -3, 0.1f)},
    };
    expectEachAsBullet(cases, shape, at, [&](const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal) {
        return rayEntersBox(at, half, from, to, fraction, normal);
    });
}

TEST(RayShapes, ASphereAgreesWithBulletsCast) {
    const btScalar radius = 0.75f;
    btSphereShape shape(radius);
    btTransform at = btTransform::getIdentity();
    at.setOrigin(btVector3(1, 2, 3));
    const btVector3 c = at.getOrigin();
    // The straight ray meets the surface 0.75 from the centre, at 2.25 / 3 = 0.75 of its way. An
    // offset of 0.8 passes just outside the radius, and a ray ending at 1 stops 0.25 short.
    // Heading away starts outside, so a solution behind the start must not count as a hit.
    const Case cases[] = {
        {"straight at the centre", c + btVector3(0, 3, 0), c},
        {"off the centre", c + btVector3(0.5f, 3, 0.2f), c + btVector3(0.5f, -3, 0.2f)},
        {"grazing past", c + btVector3(0.8f, 3, 0), c + btVector3(0.8f, -3, 0)},
        {"short of it", c + btVector3(0, 3, 0), c + btVector3(0, 1, 0)},
        {"from inside", c, c + btVector3(0, 3, 0)},
        {"heading away", c + btVector3(0, 1, 0), c + btVector3(0, 3, 0)},
    };
    expectEachAsBullet(cases, shape, at, [&](const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal) {
        return rayEntersSphere(c, radius, from, to, fraction, normal);
    });
}

// The sweep's counterpart of bulletRay: a sphere of the given radius is carried from one point to
// the other, and the fraction tells where its centre is at first touch.
std::optional<Hit> bulletSweep(btScalar radius, btCollisionShape& shape, const btTransform& at, const btVector3& from,
                               const btVector3& to) {
    btSphereShape sphere(radius);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(at);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    btTransform f = btTransform::getIdentity(), t = btTransform::getIdentity();
    f.setOrigin(from);
    t.setOrigin(to);
    // The last argument is the penetration allowed before a contact counts; 0 reports the first
    // touch.
    btCollisionWorld::objectQuerySingle(&sphere, f, t, &object, &shape, at, cb, 0);
    if (!cb.hasHit()) return std::nullopt;
    return Hit{cb.m_closestHitFraction, cb.m_hitNormalWorld};
}

// A swept sphere meets a turned box where Bullet's sweep does: on a face, a rounded edge and a
// corner, slanting, grazing past an edge, and stopping short.
TEST(RayShapes, ASweptSphereAgreesWithBulletsSweep) {
    const btVector3 half(1.0f, 0.25f, 2.0f);
    const btScalar radius = 0.3f;
    btBoxShape shape(half);
    // Bullet treats the box as this smaller core grown by the collision margin, which is what
    // rounds its edges and corners. Passing the core with radius + margin therefore reduces the
    // ball to its centre against a rounded box. On a face the margin cancels out: the centre stops
    // at 0.25 + 0.3 = 0.55, so the drop from 2 to -2 is met at 1.45 / 4 = 0.3625.
    const btVector3 core = shape.getHalfExtentsWithoutMargin();
    btTransform at(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.6f), btVector3(2, 1, -1));
    const btVector3 c = at.getOrigin();
    const btVector3 x = at.getBasis() * btVector3(1, 0, 0), y = at.getBasis() * btVector3(0, 1, 0),
                    z = at.getBasis() * btVector3(0, 0, 1);
    const btVector3 edge = c + x * 1 + y * 0.25f;               // the middle of the top's edge on +x
    const btVector3 corner = c + x * 1 + y * 0.25f + z * 2;     // a top corner
    // Beside the edge, an offset of 0.2 is within the ball's radius of 0.3 and touches, while 0.35
    // passes clear. The edge and corner cases come in diagonally, where the rounding decides both
    // the distance and the normal.
    const Case cases[] = {
        {"down onto the top face", c + y * 2, c - y * 2},
        {"sideways into an end", c + z * 4, c},
        {"slanting onto the top", c + y * 2 + x * 1.5f, c - y * 0.1f},
        {"onto the rounded edge", edge + (x + y).normalized() * 2, edge},
        {"onto the edge from beside it", edge + x * 0.2f + y * 2, edge + x * 0.2f - y * 2},
        {"onto the corner", corner + (x + y + z).normalized() * 2, corner},
        {"onto the corner, slanting", corner + (x * 2 + y + z * 0.5f).normalized() * 2, corner - y * 0.3f},
        {"grazing past the edge", edge + x * 0.35f + y * 2, edge + x * 0.35f - y * 2},
        {"short of the box", c + y * 3, c + y * 1},
        {"world down from above", c + btVector3(0.2f, 3, 0.1f), c + btVector3(0.2f, -3, 0.1f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        const bool hit = sphereMeetsBox(at, core, radius + shape.getMargin(), k.from, k.to, fraction, normal);
        expectSame(k, bulletSweep(radius, shape, at, k.from, k.to), hit, fraction, normal);
    }
    // Starting against the box or inside it: met at once going in, free going out.
    struct Start {
        const char* what;
        btVector3 at, way;
        bool met;
    };
    // Half a radius over the top puts the centre at 0.25 + 0.15 = 0.4, which is 0.15 deeper than
    // the 0.55 where the ball just touches. Going along the top has a slight upward part of 0.01,
    // so it is parting and must be free.
    const Start starts[] = {
        {"against the top, going down", c + y * (0.25f + radius * 0.5f), -y, true},
        {"against the top, going up", c + y * (0.25f + radius * 0.5f), y, false},
        {"against the top, going along it", c + y * (0.25f + radius * 0.5f), x + y * 0.01f, false},
        {"against the edge, going in", edge + (x + y).normalized() * radius * 0.9f, -(x + y), true},
        {"against the edge, going out", edge + (x + y).normalized() * radius * 0.9f, x, false},
        {"inside, nearest the top, going down", c + y * 0.2f, -y, true},
        {"inside, nearest the top, going up", c + y * 0.2f, y, false},
    };
    for (const Start& k : starts) {
        SCOPED_TRACE(k.what);
        btScalar fraction = -1;
        btVector3 normal;
        const bool hit = sphereMeetsBox(at, core, radius + shape.getMargin(), k.at, k.at + k.way * 3, fraction, normal);
        const auto bullet = bulletSweep(radius, shape, at, k.at, k.at + k.way * 3);
        EXPECT_EQ(hit, k.met);
        // Bullet is held to the same written answer, so the table cannot drift from what its sweep
        // does.
        EXPECT_EQ(bullet.has_value(), k.met);
        if (hit) {
            // Exactly 0, without tolerance: a ball already touching may not move at all before it
            // is stopped. Bullet's own fraction is not compared here.
            EXPECT_EQ(fraction, 0);
        }
    }
}

class WideGround : public PhysicsFixture {};

// Bullet's cast loses the top of a box some hundreds of metres wide: it missed about two rays in
// five straight down onto a 600 m floor, and the hero's ground check with them, so he could not
// jump where he stood. Every ray down onto the floor finds it, at its top.
TEST_F(WideGround, EveryRayDownOntoAFloorHundredsOfMetresWideFindsItsTop) {
    for (const char* where : {"", R"(, "position": [-500, -0.5, 2200])"}) {
        SCOPED_TRACE(*where ? "far from the origin" : "at the origin");
        // The floor is 1 high and centred at -0.5 in both places, so its top lies at y = 0 and the
        // checks below serve for either.
        const std::string at = *where ? where : R"(, "position": [0, -0.5, 0])";
        scene(R"({"name": "Floor")" + at + R"(, "scale": [600, 1, 600], "components": [{"type": "BoxCollider"}]})");
        const Vec3 centre = *where ? Vec3{-500, 0, 2200} : Vec3{};
        int found = 0;
        for (int i = 0; i < 200; ++i) {
            // The points run across the floor from about -259 to 256 in x and -270 to 267 in z,
            // inside its half width of 300. Each starts 0.1 above the top, and the ray of 0.4 ends
            // 0.3 below it.
            const Vec3 from = centre + Vec3{(static_cast<float>(i) * 0.37f - 37) * 7, 0.1f, (static_cast<float>(i) * 0.73f - 73) * 3.7f};
            RayHit hit;
            // A miss is only left uncounted, so many misses give one failure with the number found
            // instead of one for each ray.
            if (!physics::raycastDown(from, 0.4f, physics::kAllLayers, &hit)) continue;
            ++found;
            EXPECT_NEAR(hit.point.y, 0, 1e-4);
            EXPECT_NEAR(hit.distance, 0.1f, 1e-4);
            EXPECT_NEAR(hit.normal.y, 1, 1e-6);
            EXPECT_EQ(hit.object.get(), &obj("Floor"));
        }
        EXPECT_EQ(found, 200);
    }
}

}  // namespace
}  // namespace gold
