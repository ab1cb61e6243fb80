/*
 * Drops or drives bodies into volumes and colliders that carry one script each, then checks what
 * that script did to velocity, a static flag, a sound count or an animator. Velocities and start
 * heights are chosen so that each meeting falls inside a known span of 0.02 s physics steps.
 * Checks made before that span show that nothing happened early, and checks after it show that the
 * effect came, and came once.
 */
#include "engine/AnimatorHistory.h"
#include "engine/AudioBackend.h"
#include "game/world/ApplyForceOnEnter.h"
#include "game/world/CheckTriggerEnter.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

class Hazards : public PhysicsFixture {};

TEST_F(Hazards, APushVolumeGivesOneStepOfItsForce) {
    scene(R"({"name": "Push", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                             {"type": "ApplyForceOnEnter", "_force": [300, 0, 0]}]},
             {"name": "Ball", "position": [0, 0, -3], "components": [
                {"type": "RigidBody", "mass": 3, "useGravity": false, "velocity": [0, 0, 10]}, {"type": "SphereCollider"}]})");
    // 40 steps are 0.8 s, which carries the ball from z = -3 to 5, in and out of a volume reaching
    // from -2 to 2. A force applied on each step inside would add far more than 2.
    steps(40);
    // F / m * step = 300 / 3 * 0.02, once, however long the ball stays inside.
    EXPECT_TRUE(near(body("Ball").velocity(), {2, 0, 10}, 1e-4f));
}

// The visitor is a kinematic body resting inside the volume from the start. Its position must stay
// exactly zero, so the comparison has no tolerance.
TEST_F(Hazards, APushVolumeIgnoresBodilessVisitors) {
    scene(R"({"name": "Push", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                             {"type": "ApplyForceOnEnter", "_force": [300, 0, 0]}]},
             {"name": "Held", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider"}]})");
    steps(3);
    EXPECT_EQ(obj("Held").transform().position(), (Vec3{}));
}

TEST_F(Hazards, ForceAgainstStartsTheObjectWithAnImpulseAlongZ) {
    scene(R"({"name": "Default", "components": [{"type": "RigidBody", "mass": 0.5, "useGravity": false},
                {"type": "SphereCollider"}, {"type": "ForceAgainst"}]},
             {"name": "Strong", "position": [5, 0, 0], "components": [{"type": "RigidBody", "mass": 2, "useGravity": false},
                {"type": "SphereCollider"}, {"type": "ForceAgainst", "thrust": 6}]},
             {"name": "Bodiless", "position": [9, 0, 0], "components": [{"type": "ForceAgainst", "thrust": 6}]})");
    // The impulse is already there when the scene has started, before any step. Velocity is thrust
    // over mass: 6 / 2 = 3 for "Strong", and 2 at mass 0.5 shows a default thrust of 1. "Bodiless"
    // just has to start without failing.
    EXPECT_TRUE(near(body("Default").velocity(), {0, 0, 2}, 1e-5f));
    EXPECT_TRUE(near(body("Strong").velocity(), {0, 0, 3}, 1e-5f));
    // Five more steps leave the speed at 3, so the impulse is given once and not per step.
    steps(5);
    EXPECT_TRUE(near(body("Strong").velocity(), {0, 0, 3}, 1e-5f));
}

TEST_F(Hazards, CheckTriggerEnterRaisesItsFlag) {
    // The flag is static and outlives a scene. Raising it first shows that the scene start lowers
    // it.
    statics<CheckTriggerEnterStatics>().enter = true;
    scene(R"({"name": "Check", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "CheckTriggerEnter"}]},
             {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.2}]})");
    EXPECT_FALSE(statics<CheckTriggerEnterStatics>().enter);
    // The ball touches the trigger when its centre is at 0.7, after a fall of 2.3 that takes about
    // 34 steps. After 10 steps it has dropped only 0.2, and after 40 it is inside.
    steps(10);
    EXPECT_FALSE(statics<CheckTriggerEnterStatics>().enter);
    steps(30);
    EXPECT_TRUE(statics<CheckTriggerEnterStatics>().enter);
}

TEST_F(Hazards, TheClackSoundsForSpheresOnly) {
    scene(R"({"name": "Clacker", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [
                {"type": "BoxCollider"}, {"type": "AudioSource", "clip": "clack"}, {"type": "SphereEffect"}]},
             {"name": "Ball", "tag": "sphere", "position": [0, 2, 0], "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]},
             {"name": "Crate", "tag": "cube", "position": [4, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})");
    // Both bodies fall 1.5 units and land after about 28 steps, so 60 steps cover both landings. A
    // count of 1 means the crate added nothing and the resting ball did not sound again.
    steps(60);
    auto* audio = obj("Clacker").get<AudioSource>();
    EXPECT_EQ(soundPlays(*audio).count, 1);
    EXPECT_EQ(soundPlays(*audio).last, "clack");
}

TEST_F(Hazards, TheSageKeepsHisRotationAndYellsAtThePlayerOnly) {
    scene(std::string(kGround) + R"(, {"name": "Sage", "tag": "sageman", "position": [0, 0, 0], "rotation": [0, 30, 0],
              "components": [{"type": "RigidBody", "mass": 5}, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9,
                  "center": [0, 0.95, 0]}, {"type": "Animator", "states": ["Idle", "Yelling", "Pointing"]}, {"type": "Sageman"}]},
             {"name": "Stone", "tag": "sphere", "position": [-3, 1.6, 0], "components": [
                  {"type": "RigidBody", "useGravity": false, "velocity": [8, 0, 0]}, {"type": "SphereCollider", "radius": 0.3}]},
             {"name": "Hero", "tag": "player", "position": [3, 1.2, 0.1], "components": [
                  {"type": "RigidBody", "useGravity": false, "velocity": [-3, 0, 0]}, {"type": "SphereCollider", "radius": 0.3}]})");
    const Quat before = obj("Sage").transform().rotation();
    steps(25);  // the stone has struck him: no yelling for a sphere
    EXPECT_TRUE(animatorHistory(*obj("Sage").get<Animator>()).empty());
    // The hero closes 2.3 units at 3 a second and touches near step 39, well within the 60 steps
    // run by now. His z of 0.1 makes the blow off-centre, which would turn a body that is free to
    // rotate.
    steps(35);
    auto* anim = obj("Sage").get<Animator>();
    EXPECT_EQ(animatorHistory(*anim), (std::vector<std::string>{"Yelling", "Pointing"}));
    EXPECT_EQ(anim->current(), "Pointing");
    steps(60);
    const Quat after = obj("Sage").transform().rotation();
    // q and -q are the same rotation, so the absolute value of the dot product is compared: it is
    // 1 when nothing has turned.
    EXPECT_NEAR(std::abs(before.w * after.w + before.x * after.x + before.y * after.y + before.z * after.z), 1.0f, 1e-6f);
    EXPECT_NEAR(obj("Sage").transform().eulerAngles().y, 30, 1e-3f);
}

}  // namespace
}  // namespace gold
