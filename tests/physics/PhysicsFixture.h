#pragma once
// An engine with the physics module and the game's registry, and a scene built from a few
// objects given as JSON.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/physics/install_physics.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace gold {

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        EngineConfig c;
        c.logSinks.push_back(log);
        engine = std::make_unique<Engine>(std::move(c), &registerGame);
        installPhysics(*engine);
    }
    void TearDown() override {
        engine.reset();
        resetGameState();
    }

    // `objects` is the inside of the scene's object list.
    void scene(const std::string& objects, const std::string& templates = "{}") {
        engine->loadFromText("{\"objects\": [" + objects + "], \"templates\": " + templates + "}", "test.json",
                                      "Test");
        engine->runPendingStarts();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    // Exactly `n` physics steps: frames as long as one step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->step(engine->time().fixedDeltaTime());
    }
    SceneObject& obj(const std::string& name) {
        SceneObject* o = world::findAny(name).get();
        EXPECT_NE(o, nullptr) << name;
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    RigidBody& body(const std::string& name) { return *obj(name).get<RigidBody>(); }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
};

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance) {
    if ((a - b).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                         << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// A ground box whose top is at y = 0.
inline const char* kGround =
    R"({"name": "Ground", "tag": "floor", "position": [0, -0.5, 0], "scale": [100, 1, 100],
        "components": [{"type": "BoxCollider"}]})";

}  // namespace gold
