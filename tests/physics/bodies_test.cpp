/*
 * Runs small JSON scenes through the physics module and checks where bodies end up and how fast
 * they move. A test loads its objects with scene, advances with steps, where 50 steps are one
 * second, and then reads the result from the RigidBody or from the object's transform, which have
 * to agree in both directions: physics moves objects, and an object moved by hand moves its body.
 * Tolerances are small where a formula gives the answer and larger where contacts decide it.
 */
#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class Bodies : public PhysicsFixture {};

TEST_F(Bodies, DynamicBodyFallsAndWritesItsPlaceBack) {
    scene(R"({"name": "Ball", "position": [0, 10, 0],
              "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})");
    steps(50);
    // One second of free fall in 50 fixed steps (symplectic Euler).
    EXPECT_NEAR(body("Ball").velocity().y, -9.81f, 1e-3f);
    // Speed is updated before position, so step n moves the ball by n * g * dt * dt. Over 50 steps
    // that adds up to 1275 * 0.003924, about 5.003, where the exact curve would give 4.905.
    EXPECT_NEAR(obj("Ball").transform().position().y, 10 - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
}

TEST_F(Bodies, ComesToRestOnAStaticCollider) {
    scene(std::string(kGround) + R"(, {"name": "Crate", "position": [0, 3, 0],
              "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    // The crate falls 2.5 units in about 0.7 seconds, so three seconds leave it time to settle
    // with its centre half a unit above the ground.
    steps(150);
    EXPECT_NEAR(obj("Crate").transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body("Crate").velocity().length(), 0, 0.01f);
    // Zero tolerance: the ground has no RigidBody, and the impact must not shift it at all.
    EXPECT_NEAR(obj("Ground").transform().position().y, -0.5f, 0);
}

TEST_F(Bodies, KinematicSwitchesBothWaysAtRunTime) {
    scene(R"({"name": "Ball", "position": [0, 10, 0],
              "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]})");
    steps(25);
    EXPECT_EQ(obj("Ball").transform().position(), (Vec3{0, 10, 0}));
    body("Ball").setKinematic(false);
    steps(25);
    float y = obj("Ball").transform().position().y;
    // 25 steps of falling cover about 1.28 units, which puts the ball near 8.72.
    EXPECT_LT(y, 9);  // gravity came with the switch
    body("Ball").setKinematic(true);
    // Read before any step runs: the switch itself must clear the falling speed, or it would come
    // back with the next switch to dynamic.
    EXPECT_EQ(body("Ball").velocity(), (Vec3{}));
    steps(25);
    EXPECT_EQ(obj("Ball").transform().position().y, y);
    body("Ball").setKinematic(false);
    // Five steps of falling make only about 0.06 units, so a body still asleep from its time as
    // kinematic would fail the check below.
    body("Ball").wakeUp();
    steps(5);
    EXPECT_LT(obj("Ball").transform().position().y, y);
}

TEST_F(Bodies, KinematicBodyFollowsItsObjectWithoutFlyingOff) {
    scene(std::string(kGround) + R"(, {"name": "Block", "position": [0, 0.5, 0],
              "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}]},
            {"name": "Crate", "position": [3, 0.5, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    steps(10);
    // Teleported right beside the crate: it must not be flung as if the block had raced there.
    obj("Block").transform().setPosition({1.9f, 0.5f, 0});
    // The block's face now stands at 2.4 and the crate's at 2.5, so they do not touch. Taken as
    // motion within one step, the jump of 1.9 units would be a speed of 95.
    steps(5);
    EXPECT_EQ(body("Block").position(), (Vec3{1.9f, 0.5f, 0}));
    EXPECT_LT(body("Crate").velocity().length(), 0.5f);
    // Moved over a step, it pushes the crate along.
    body("Block").movePosition({2.4f, 0.5f, 0});
    // Unlike setPosition, movePosition counts as motion. The block's face ends at 2.9, which is
    // 0.4 past where the crate's face was, so the crate has to give way.
    steps(1);
    EXPECT_NEAR(obj("Block").transform().position().x, 2.4f, 1e-5f);
    EXPECT_GT(obj("Crate").transform().position().x, 3.05f);
}

TEST_F(Bodies, ATeleportedDynamicBodyContinuesFromItsNewPlace) {
    scene(R"({"name": "Hero", "position": [0, 5, 0], "components": [{"type": "RigidBody", "useGravity": false},
              {"type": "CapsuleCollider"}]})");
    body("Hero").setVelocity({1, 0, 0});
    steps(10);
    obj("Hero").transform().setPosition({50, 5, 50});
    steps(10);
    // 10 steps at speed 1 cover 0.2 units. The jump must keep the velocity, so the body goes on
    // from 50 to 50.2 and does not return to its old path.
    EXPECT_TRUE(near(obj("Hero").transform().position(), {50.2f, 5, 50}, 1e-4f));
}

// The body starts at rest, so expectedChange is also its full velocity after the step.
struct ForceCase {
    ForceMode mode;
    float mass;
    Vec3 push;
    Vec3 expectedChange;
};

// These strings become part of the test names, where GoogleTest allows only letters, digits and
// underscores and wants each name once per suite.
const char* modeName(ForceMode m) {
    switch (m) {
    case ForceMode::Force: return "Force";
    case ForceMode::Impulse: return "Impulse";
    case ForceMode::Acceleration: return "Acceleration";
    case ForceMode::VelocityDelta: return "VelocityDelta";
    }
    return "Other";
}
// The mode in the test's name, not a byte dump.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << modeName(c.mode); }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one PhysicsFixture already has.
class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeSpeedByTheExpectedAmount) {
    const ForceCase& c = GetParam();
    scene(R"({"name": "Puck", "components": [{"type": "RigidBody", "useGravity": false, "mass": )" +
          std::to_string(c.mass) + R"(}, {"type": "SphereCollider"}]})");
    body("Puck").addForce(c.push, c.mode);
    steps(1);
    EXPECT_TRUE(near(body("Puck").velocity(), c.expectedChange, 1e-5f));
    steps(1);  // forces last one step, impulses act once
    // A force still acting in the second step would show here as a doubled change, 2 instead of 1.
    EXPECT_TRUE(near(body("Puck").velocity(), c.expectedChange, 1e-5f));
}

// Force: 100 / 2 * 0.02 = 1. Impulse: 3 / 2 = 1.5. Acceleration: 50 * 0.02 = 1, whatever the mass.
// VelocityDelta is added as it is. The masses differ from 1 so that a mode that wrongly uses or
// ignores mass gives another number.
INSTANTIATE_TEST_SUITE_P(AllModes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 2, {100, 0, 0}, {1, 0, 0}},
                                           ForceCase{ForceMode::Impulse, 2, {0, 0, 3}, {0, 0, 1.5f}},
                                           ForceCase{ForceMode::Acceleration, 4, {50, 0, 0}, {1, 0, 0}},
                                           ForceCase{ForceMode::VelocityDelta, 4, {0, 2, 0}, {0, 2, 0}}),
                         [](const auto& param) { return std::string(modeName(param.param.mode)); });

TEST_F(Bodies, ForcesLeaveKinematicAndStaticObjectsAlone) {
    scene(R"({"name": "Held", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]},
             {"name": "Wall", "components": [{"type": "BoxCollider"}]})");
    body("Held").addForce({0, 0, 100}, ForceMode::Impulse);
    steps(3);
    // Both objects stand at the origin and overlap, so this also shows that contact with the wall
    // does not push a kinematic body out.
    EXPECT_EQ(obj("Held").transform().position(), (Vec3{}));
}

TEST_F(Bodies, ExplosionPushesAwayFadingWithDistance) {
    scene(R"({"name": "Near", "position": [2, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]},
             {"name": "Far", "position": [0, 0, 6], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]},
             {"name": "Out", "position": [-20, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider"}]})");
    for (const char* n : {"Near", "Far", "Out"}) body(n).addExplosionForce(10, {0, 0, 0}, 8, 0, ForceMode::Impulse);
    // Strength fades in a straight line to zero at the radius of 8: 1 - 2 / 8 = 0.75 for Near and
    // 1 - 6 / 8 = 0.25 for Far. No step is run, so an impulse must change the velocity at once.
    EXPECT_TRUE(near(body("Near").velocity(), {10 * 0.75f, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(body("Far").velocity(), {0, 0, 10 * 0.25f}, 1e-4f));
    EXPECT_EQ(body("Out").velocity(), (Vec3{}));
    // An upward modifier lifts as it pushes.
    body("Out").addExplosionForce(10, {-20, 0, 0}, 0, 1, ForceMode::VelocityDelta);
    // The blast is at the body's own centre, where nothing says which way is away from it; the
    // upward modifier makes it straight up. A radius of 0 means no fading, so the full 10 arrives.
    EXPECT_TRUE(near(body("Out").velocity(), {0, 10, 0}, 1e-4f));
}

// Under a parent scaled twice, the box two units out is pushed from where it is, not from
// where it would be unscaled (which lies outside the blast).
TEST_F(Bodies, ExplosionActsWhereTheColliderIsUnderAScaledParent) {
    scene(R"({"name": "Holder", "scale": [2, 2, 2], "children": [
              {"name": "Piece", "components": [{"type": "RigidBody", "useGravity": false},
                {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "center": [1, 0, 0]}]}]})");
    body("Piece").addExplosionForce(10, {3, 0, 0}, 1.5f, 0, ForceMode::VelocityDelta);
    // The scale puts the box's centre at x = 2, one unit from the blast at 3, which leaves 1 - 1 /
    // 1.5 = 1/3 of the strength, directed towards -x. Unscaled, the centre would be at 1, two
    // units away and beyond the radius of 1.5.
    EXPECT_TRUE(near(body("Piece").velocity(), {-10.0f / 3, 0, 0}, 1e-4f));
}

TEST_F(Bodies, FrozenRotationKeepsTheBodyUprightWhenStruckOffCentre) {
    scene(std::string(kGround) + R"(, {"name": "Post", "position": [0, 1, 0], "rotation": [0, 30, 0],
              "components": [{"type": "RigidBody", "freezeRotation": true}, {"type": "BoxCollider", "size": [0.5, 2, 0.5]}]},
            {"name": "Ball", "position": [-3, 1.8, 0.2], "components": [{"type": "RigidBody", "useGravity": false, "velocity": [12, 0, 0]},
              {"type": "SphereCollider", "radius": 0.3}]})");
    Quat before = obj("Post").transform().rotation();
    // The ball flies level at height 1.8 and meets the post after about ten steps, well above its
    // centre at 1 and 0.2 to one side. Without the freeze that would both tip and spin it.
    steps(60);
    Quat after = obj("Post").transform().rotation();
    // The absolute value is needed because a quaternion and its negative are the same turn.
    EXPECT_NEAR(std::abs(before.w * after.w + before.x * after.x + before.y * after.y + before.z * after.z), 1.0f, 1e-6f);
    EXPECT_GT(obj("Post").transform().position().x, 0.01f);  // pushed, not turned
}

// A body whose one collider sits off its origin turns about that collider, and its object
// follows: half a turn about the box leaves the object on the far side of it.
TEST_F(Bodies, ABodyTurnsAboutItsOffCentreCollider) {
    scene(R"({"name": "Arm", "position": [0, 5, 0], "components": [
              {"type": "RigidBody", "useGravity": false, "angularDrag": 0},
              {"type": "BoxCollider", "size": [0.2, 0.2, 0.2], "center": [2, 0, 0]}]})");
    steps(1);
    // A quarter turn per second for 100 steps, or two seconds, makes half a turn. Angular drag is
    // 0 so that this speed holds. The box stays at x = 2 while the object swings from 0 to 4.
    body("Arm").setAngularVelocity({0, 3.14159265f / 2, 0});
    steps(100);
    EXPECT_TRUE(near(obj("Arm").transform().position(), {4, 5, 0}, 1e-3f));
    EXPECT_TRUE(near(body("Arm").position(), {4, 5, 0}, 1e-3f));
    EXPECT_NEAR(body("Arm").velocity().length(), 0, 1e-4f);  // the centre stays put
    // Moved by hand, it turns on about the box's new place, now at (-2, 5, 0).
    obj("Arm").transform().setPosition({0, 5, 0});
    // The object is still half turned, so its box now lies two units towards -x. Another half turn
    // about -2 takes the object from 0 to -4.
    steps(100);
    EXPECT_TRUE(near(obj("Arm").transform().position(), {-4, 5, 0}, 1e-3f));
}

// A body that came to rest falls asleep beside one that never does, as long as they do not touch.
TEST_F(Bodies, ARestingBodySleepsBesideAnotherThatStillMoves) {
    scene(std::string(kGround) + R"(, {"name": "Still", "position": [0, 0.5, 0],
              "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
            {"name": "Awake", "position": [1.03, 0.5, 0],
              "components": [{"type": "RigidBody", "allowSleep": false}, {"type": "BoxCollider"}]})");
    // The boxes are 0.03 apart: not touching, but near enough for a search with some margin to
    // pair them. If such a pair counted as contact, the one that may not sleep would keep the
    // other awake.
    steps(200);
    EXPECT_TRUE(body("Still").isSleeping());
    EXPECT_FALSE(body("Awake").isSleeping());
}

TEST_F(Bodies, ABodyAddedAtRunTimeTakesPart) {
    scene(std::string(kGround) + R"(, {"name": "Barrel", "position": [0, 4, 0], "components": [{"type": "BoxCollider"}]})");
    steps(10);
    // A collider without a RigidBody is static, so the barrel hangs in the air at exactly its
    // starting height.
    EXPECT_EQ(obj("Barrel").transform().position().y, 4);
    // Adding the component makes the existing collider part of a moving body, which then falls 3.5
    // units and lands well within the two seconds.
    obj("Barrel").add<RigidBody>();
    steps(100);
    EXPECT_NEAR(obj("Barrel").transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, DisabledOrInactiveCollidersAreNotThere) {
    scene(std::string(kGround) + R"(, {"name": "Ghost", "position": [0, 1, 0],
              "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "enabled": false}]},
            {"name": "Plank", "position": [5, 0.5, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Crate", "position": [5, 3, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    obj("Plank").setActive(false);
    // Long enough for the crate to fall 2.5 units and land, while the ghost, with nothing to stop
    // it, drops about seven.
    steps(60);
    EXPECT_LT(obj("Ghost").transform().position().y, -1);  // fell through the ground
    EXPECT_NEAR(obj("Crate").transform().position().y, 0.5f, 0.05f);  // on the ground, not the plank
    // Back again, the plank catches the crate dropped once more.
    obj("Plank").setActive(true);
    // The crate was resting inside the space the plank takes up again. Moving it before the next
    // step means the two are not simulated while overlapping.
    obj("Crate").transform().setPosition({5, 3, 0});
    steps(100);
    // The plank's top is at y = 1, so the crate's centre rests at 1.5 instead of 0.5.
    EXPECT_NEAR(obj("Crate").transform().position().y, 1.5f, 0.05f);
}

TEST_F(Bodies, ColliderSizeFollowsTheObjectScale) {
    scene(std::string(kGround) + R"(, {"name": "Big", "position": [0, 5, 0], "scale": [2, 4, 2],
              "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
            {"name": "Pill", "position": [5, 5, 0], "components": [{"type": "RigidBody"},
              {"type": "CapsuleCollider", "radius": 0.5, "height": 3, "direction": 0}]})");
    steps(150);
    // A unit box scaled by 4 in height is 4 tall, so its centre rests at 2.
    EXPECT_NEAR(obj("Big").transform().position().y, 2.0f, 0.03f);
    // direction 0 lays the capsule along x, so it rests on its radius of 0.5. Upright, with a
    // height of 3, its centre would be at 1.5.
    EXPECT_NEAR(obj("Pill").transform().position().y, 0.5f, 0.03f);  // lying along x
}

// There is no ground box here, so the plane mesh at y = 0 alone has to hold both bodies. Rock
// checks the other use, a mesh as the shape of a body that moves.
TEST_F(Bodies, MeshColliderFromABuiltInMesh) {
    scene(R"({"name": "Floor", "components": [{"type": "MeshCollider", "mesh": "plane"}]},
             {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]},
             {"name": "Rock", "position": [2, 2, 0], "components": [{"type": "RigidBody"}, {"type": "MeshCollider", "mesh": "cube"}]})");
    steps(120);
    EXPECT_NEAR(obj("Ball").transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(obj("Rock").transform().position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, BadPhysicsFieldsAreSceneErrorsNamingTheKey) {
    // Returns the error's text, or the words "no error" when the scene loads, so a missing error
    // shows up as a readable mismatch. It loads into the same engine each time, so a failed load
    // must leave the engine able to take the next scene.
    auto error = [&](const std::string& component) {
        try {
            scene(R"({"name": "Thing", "components": [)" + component + "]}");
        } catch (const SceneError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Compared in full to hold the whole form of the message: file, object, component, field, then
    // the reason. The other two look only for the part that names the field and the start of the
    // reason.
    EXPECT_EQ(error(R"({"type": "MeshCollider", "mesh": "teapot"})"),
              "test.json: object \"Thing\", component \"MeshCollider\": field \"mesh\": unknown mesh \"teapot\" (the "
              "built-in meshes are cube, plane and sphere)");
    EXPECT_NE(error(R"({"type": "CapsuleCollider", "direction": 3})").find("field \"direction\": capsule direction"),
              std::string::npos);
    EXPECT_NE(error(R"({"type": "RigidBody", "mass": "heavy"})").find("field \"mass\": expected a number"),
              std::string::npos);
}

}  // namespace
}  // namespace gold
