#pragma once
// How the game's Bullet world is put together; the benchmark builds its bare world the same way.
#include <memory>
#include <vector>

#include "platform/Math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btCollisionAlgorithmCreateFunc;

namespace gold {

class Settings;

class StepThreads;

struct BulletParts {
    std::unique_ptr<StepThreads> threads;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> pairAlgorithms;  // registered with the dispatcher
    BulletParts();
    ~BulletParts();  // the world goes first: it still talks to the others while it goes
};

// How the world steps: the `[engine.physics]` settings, whose defaults are these.
struct PhysicsTuning {
    int solverPasses = 6;
    // A dynamic body slower than these (m/s, rad/s) for `sleepAfter` seconds falls asleep.
    float sleepSpeed = 0.2f, sleepTurnSpeed = 0.2f, sleepAfter = 0.5f;
    float boundsPadding = 0.01f;  // metres the broadphase pads a moving body's bounds by
    int threads = 1;              // threads sharing a step, the caller's among them (settings only)
};

// The `[engine.physics]` settings; throws std::runtime_error naming the key of a value out of range.
PhysicsTuning physicsTuning(const Settings& settings);

// Pairs of simple shapes for which Bullet has a closed-form test, where its general convex path
// would iterate (sphere against box, capsule against box). Kept only where a table test shows
// both agree.
void useSpecialisedPairs(btCollisionDispatcher& dispatcher, BulletParts& keep);

// What `threads = 0` stands for: the machine's cores, at most four.
int defaultPhysicsThreads();

std::unique_ptr<BulletParts> makeBulletWorld(Vec3 gravity, const PhysicsTuning& tuning = {});
// Puts the solver passes and sleep time in force; Bullet keeps the latter (and the padding) as
// globals, so a world puts its own back before each step.
void applyTuning(btDiscreteDynamicsWorld& world, const PhysicsTuning& tuning);

}  // namespace gold
