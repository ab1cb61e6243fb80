#pragma once
// How the game's Bullet world is put together; the benchmark builds its bare world the same way.
#include <memory>

#include "platform/Math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace gold {

struct BulletParts {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    BulletParts();
    ~BulletParts();  // the world goes first: it still talks to the others while it goes
};

std::unique_ptr<BulletParts> makeBulletWorld(Vec3 gravity);

// A dynamic body slower than these (m/s, rad/s) for this long falls asleep.
constexpr float kSleepSpeed = 0.2f, kSleepTurnSpeed = 0.2f, kSleepAfterSeconds = 0.5f;

}  // namespace gold
