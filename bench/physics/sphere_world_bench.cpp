// A world of spheres sliding for good on a frictionless walled floor, through trigger boxes,
// beside as many scripted objects, against a stock bare Bullet world of the same bodies (Bullet's
// own dispatcher, broadphase padding and ten solver passes). The engine is set to ten passes too.
// Steps alternate between the two in one process, and the ratio is of their median steps; the
// figure is wall time, so pin the run (taskset) to as many cores as the engine is given threads.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/install_physics.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/World.h"

using namespace gold;

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.5f;

// What a game's object scripts do each frame: a little arithmetic on their own object.
class Spinner : public Script {
public:
    float angle = 0;
    void update() override {
        angle += 0.01f;
        transform().setRotation(Quat::euler({0, angle, 0}));
    }
};

struct Layout {
    float half = 0;  // the floor runs from -half to half on x and z
    std::vector<std::pair<Vec3, Vec3>> spheres;  // place, velocity
    std::vector<Vec3> triggers;
    int scripted = 0;
};

Layout makeLayout(int n) {
    Layout l;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float gap = 2.5f;
    l.half = gap * static_cast<float>(side) / 2 + 1;
    std::mt19937 rng(20261225);
    std::uniform_real_distribution<float> speed(-5, 5), place(-l.half + 1.5f, l.half - 1.5f);
    for (int i = 0; i < n; ++i) {
        const float x = -l.half + 1 + gap * (static_cast<float>(i % side) + 0.5f);
        const float z = -l.half + 1 + gap * (static_cast<float>(i / side) + 0.5f);
        l.spheres.push_back({{x, kRadius, z}, {speed(rng), 0, speed(rng)}});
    }
    for (int i = 0; i < n / 10; ++i) l.triggers.push_back({place(rng), 1, place(rng)});
    l.scripted = n;
    return l;
}

// The floor and four walls: centre and size.
std::vector<std::pair<Vec3, Vec3>> walls(const Layout& l) {
    const float h = l.half, w = 2 * h + 2;
    return {{{0, -0.5f, 0}, {w, 1, w}},
            {{-h - 0.5f, 1, 0}, {1, 2, w}},
            {{h + 0.5f, 1, 0}, {1, 2, w}},
            {{0, 1, -h - 0.5f}, {w, 2, 1}},
            {{0, 1, h + 0.5f}, {w, 2, 1}}};
}

// Bullet as it comes: the default configuration and dispatcher, a tree broadphase, the
// sequential solver at its ten passes, its own padding.
struct Stock {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit Stock(const Layout& l) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        const short stat = btBroadphaseProxy::StaticFilter, all = btBroadphaseProxy::AllFilter;
        auto fixed = [&](Vec3 at, Vec3 size, bool trigger, float bounce) {
            auto& s = shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(s.get());
            co->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            co->setFriction(0);
            co->setRestitution(bounce);
            if (trigger) co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(co.get(), stat, all ^ stat);
            objects.push_back(std::move(co));
        };
        const auto room = walls(l);
        for (std::size_t i = 0; i < room.size(); ++i) fixed(room[i].first, room[i].second, false, i == 0 ? 0.0f : 1.0f);
        auto& sphere = shapes.emplace_back(std::make_unique<btSphereShape>(kRadius));
        for (auto& [at, v] : l.spheres) {
            btVector3 inertia;
            sphere->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, sphere.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
            info.m_friction = 0;
            info.m_restitution = 1;
            info.m_linearDamping = 0;
            info.m_angularDamping = 0;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setLinearVelocity(btVector3(v.x, v.y, v.z));
            rb->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(rb.get());
            objects.push_back(std::move(rb));
        }
        for (Vec3 at : l.triggers) fixed(at, {2, 2, 2}, true, 0);
    }
    ~Stock() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void step() {
        gDbvtMargin = 0.05f;  // Bullet's own; the engine's world sets its padding before it steps
        world.stepSimulation(kStep, 0, kStep);
    }
};

struct Ours {
    std::unique_ptr<Engine> engine;

    Ours(const Layout& l, int threads) {
        EngineConfig c;
        c.frameTime = kStep;
        engine = std::make_unique<Engine>(std::move(c));
        engine->settings().loadText("[engine.physics]\nsolver_passes = 10\nthreads = " + std::to_string(threads) + "\n",
                                    "bench.toml");
        engine->registry().add<Spinner>("Spinner");
        installPhysics(*engine);
        engine->time().setFixedDeltaTime(kStep);
        engine->loadFromText(R"({"objects": []})", "bench.json", "Bench");
        int n = 0;
        const auto room = walls(l);
        for (std::size_t i = 0; i < room.size(); ++i) {
            SceneObject& o = world::create("Wall" + std::to_string(n++));
            o.transform().setPosition(room[i].first);
            auto& box = o.add<BoxCollider>();
            box.setSize(room[i].second);
            box.setFriction(0);
            box.setBounciness(i == 0 ? 0.0f : 1.0f);
        }
        for (auto& [at, v] : l.spheres) {
            SceneObject& o = world::create("Sphere" + std::to_string(n++));
            o.transform().setPosition(at);
            auto& rb = o.add<RigidBody>();
            rb.setDrag(0);
            rb.setAngularDrag(0);
            rb.setAllowSleep(false);
            auto& s = o.add<SphereCollider>();
            s.setRadius(kRadius);
            s.setFriction(0);
            s.setBounciness(1);
            rb.setVelocity(v);
        }
        for (Vec3 at : l.triggers) {
            SceneObject& o = world::create("Trigger" + std::to_string(n++));
            o.transform().setPosition(at);
            auto& box = o.add<BoxCollider>();
            box.setSize({2, 2, 2});
            box.setTrigger(true);
        }
        for (int i = 0; i < l.scripted; ++i) world::create("Scripted" + std::to_string(n++)).add<Spinner>();
        engine->runPendingStarts();
        engine->module<PhysicsWorld>()->flush();
    }
    void step() { engine->step(kStep); }
};

void BM_SphereWorld(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const Layout l = makeLayout(n);
    Stock stock(l);
    Ours ours(l, threads);
    using Clock = std::chrono::steady_clock;
    std::vector<double> stockMs, oursMs;
    long steps = 0;
    for (auto _ : state) {
        // Alternate who goes first, so neither always meets a warm cache.
        for (int k = 0; k < 2; ++k) {
            const bool stockTurn = (k == 0) == (steps % 2 == 0);
            const auto t0 = Clock::now();
            if (stockTurn) stock.step();
            else ours.step();
            (stockTurn ? stockMs : oursMs).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        ++steps;
    }
    // Medians: a step that another process held up on a busy machine weighs on neither side.
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    const double stockMedian = median(stockMs), oursMedian = median(oursMs);
    const double ratio = stockMedian > 0 ? oursMedian / stockMedian : 0;
    state.counters["stock_ms"] = stockMedian;
    state.counters["engine_ms"] = oursMedian;
    state.counters["ratio"] = ratio;
    state.counters["ratio_of_totals"] = total(stockMs) > 0 ? total(oursMs) / total(stockMs) : 0;
    state.counters["pairs"] = static_cast<double>(ours.engine->module<PhysicsWorld>()->boundsPairs());
    std::string label = std::to_string(n) + " spheres, " + std::to_string(threads) + " thread(s)";
    const double goal = n != 1000 ? 0 : threads == 1 ? 0.8 : threads == 2 ? 0.5 : 0;
    if (goal > 0) bench::checkGoal(state, label, "ratio at most " + std::to_string(goal).substr(0, 3), ratio <= goal);
    else state.SetLabel(label);
}

}  // namespace

BENCHMARK(BM_SphereWorld)
    ->ArgsProduct({{100, 500, 1000}, {1}})
    ->Args({1000, 2})->Args({1000, 4})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
