// The world's tuning: the [engine.physics] settings, checked, and a level's own WorldPhysics.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "platform/Settings.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {
namespace {

TEST(PhysicsTuningSettings, DefaultsAndAFileThatSetsThem) {
    Settings s;
    // Read before any text is loaded, so these are the built-in defaults.
    PhysicsTuning d = physicsTuning(s);
    EXPECT_EQ(d.solverPasses, 6);
    EXPECT_FLOAT_EQ(d.sleepSpeed, 0.2f);
    EXPECT_FLOAT_EQ(d.sleepAfter, 0.5f);
    EXPECT_FLOAT_EQ(d.boundsPadding, 0.01f);
    // sleep_after is written as a whole number, so an integer must be accepted for a fractional
    // setting.
    s.loadText("[engine.physics]\nsolver_passes = 10\nsleep_after = 2\nbounds_padding = 0.05\n", "s.toml");
    PhysicsTuning t = physicsTuning(s);
    EXPECT_EQ(t.solverPasses, 10);
    EXPECT_FLOAT_EQ(t.sleepAfter, 2.0f);
    EXPECT_FLOAT_EQ(t.boundsPadding, 0.05f);
}

TEST(PhysicsTuningSettings, OutOfRangeNamesTheKey) {
    // The expected text holds the full dotted key and the value as it was read, so -1.0 comes back
    // as -1.
    for (auto [text, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"solver_passes = 0", "engine.physics.solver_passes: 0 is out of range"},
             {"sleep_speed = -1.0", "engine.physics.sleep_speed: -1 is out of range"},
             {"bounds_padding = 11.0", "engine.physics.bounds_padding: 11 is out of range"}}) {
        // A fresh Settings for each row, so one bad value cannot be the cause of the next row's
        // error.
        Settings s;
        s.loadText(std::string("[engine.physics]\n") + text + "\n", "s.toml");
        try {
            physicsTuning(s);
            // Reached only when nothing was thrown; the loop still goes on to the other rows.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
}

using LevelTuning = PhysicsFixture;

TEST_F(LevelTuning, ALevelsComponentTunesTheWorldWhileItsSceneIsLive) {
    auto* w = engine->module<PhysicsWorld>();
    scene(std::string(kGround) + R"(, {"name": "Ball", "position": [0, 0.5, 0],
        "components": [{"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Tuning", "components": [{"type": "WorldPhysics", "solverPasses": 10, "sleepSpeed": 0.5,
                                            "sleepAfter": 1.5, "boundsPadding": 0.04}]})");
    // The values are read after a step, with the level's component live.
    steps(1);
    EXPECT_EQ(w->bullet().world->getSolverInfo().m_numIterations, 10);
    btRigidBody* ball = nullptr;
    auto& all = w->bullet().world->getCollisionObjectArray();
    // Picks out the ball: upcast gives null for what is not a rigid body, and a static body has an
    // inverse mass of 0, so the ground is passed over.
    for (int i = 0; i < all.size(); ++i)
        if (auto* rb = btRigidBody::upcast(all[i]); rb && rb->getInvMass() > 0) ball = rb;
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->getLinearSleepingThreshold(), 0.5f);
    // This and gDbvtMargin are Bullet globals, not members of the world. A level's values would
    // outlive its scene unless they are put back, which the second half checks.
    EXPECT_FLOAT_EQ(gDeactivationTime, 1.5f);
    EXPECT_FLOAT_EQ(gDbvtMargin, 0.04f);
    // Another level without one steps with the settings again.
    scene(kGround);
    steps(1);
    // The default of 6 again, not the 10 of the level before.
    EXPECT_EQ(w->bullet().world->getSolverInfo().m_numIterations, 6);
    EXPECT_FLOAT_EQ(gDeactivationTime, 0.5f);
    EXPECT_FLOAT_EQ(gDbvtMargin, 0.01f);
}

// Here the bad value sits in a scene, so the error is a SceneError and must name both the field
// and the object that holds it.
TEST_F(LevelTuning, AValueOutOfRangeRefusesTheScene) {
    try {
        scene(R"({"name": "Tuning", "components": [{"type": "WorldPhysics", "solverPasses": 0}]})");
        ADD_FAILURE();
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("solverPasses"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Tuning"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace gold
