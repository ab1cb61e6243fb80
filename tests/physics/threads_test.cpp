// A busy world steps to the same result, bit for bit, whatever number of threads share its
// steps: the same places and the same contact and trigger events in the same order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StepThreads.h"
#include "engine/physics/install_physics.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {
namespace {

class Recorder : public Script {
public:
    static inline std::ostringstream* out = nullptr;
    void onContactBegin(const Contact& c) override { note("begin", c); }
    void onContactEnd(const Contact& c) override { note("end", c); }
    void onTriggerEnter(const Contact& c) override { note("trigger", c); }
    void note(const char* what, const Contact& c) {
        if (out) *out << what << ' ' << object().name() << ' ' << c.otherName() << '\n';
    }
};

std::string bits(Vec3 v) {
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    std::string s;
    for (unsigned char c : b) s += "0123456789abcdef"[c >> 4], s += "0123456789abcdef"[c & 15];
    return s;
}

// Spheres and boxes dropped in a walled pit onto a kinematic pusher, a compound pair, trigger
// boxes; 300 steps. Returns every body's place and the events as text.
std::string run(int threads) {
    std::ostringstream events;
    Recorder::out = &events;
    EngineConfig c;
    auto engine = std::make_unique<Engine>(std::move(c));
    engine->settings().loadText("[engine.physics]\nthreads = " + std::to_string(threads) + "\n", "test.toml");
    engine->registry().add<Recorder>("Recorder");
    installPhysics(*engine);
    engine->loadFromText(R"({"objects": []})", "test.json", "Test");
    auto wall = [](const std::string& name, Vec3 at, Vec3 size) {
        SceneObject& o = world::create(name);
        o.transform().setPosition(at);
        o.add<BoxCollider>().setSize(size);
    };
    wall("Floor", {0, -0.5f, 0}, {30, 1, 30});
    wall("WallA", {-8, 2, 0}, {1, 4, 16});
    wall("WallB", {8, 2, 0}, {1, 4, 16});
    wall("WallC", {0, 2, -8}, {16, 4, 1});
    wall("WallD", {0, 2, 8}, {16, 4, 1});
    SceneObject& pusher = world::create("Pusher");
    pusher.transform().setPosition({-6, 0.5f, 0});
    pusher.add<RigidBody>().setKinematic(true);
    pusher.add<BoxCollider>().setSize({1, 1, 10});
    pusher.add<Recorder>();
    for (int i = 0; i < 400; ++i) {
        SceneObject& o = world::create("Body" + std::to_string(i));
        const float x = -6.5f + static_cast<float>(i % 12) * 1.1f, z = -6.5f + static_cast<float>((i / 12) % 12) * 1.1f;
        o.transform().setPosition({x + 0.05f * static_cast<float>(i % 3), 1 + static_cast<float>(i / 144) * 1.2f, z});
        o.transform().setRotation(Quat::euler({static_cast<float>(i * 7 % 40), static_cast<float>(i * 13 % 90), 0}));
        o.add<RigidBody>();
        if (i % 2) o.add<SphereCollider>().setRadius(0.45f);
        else o.add<BoxCollider>().setSize({0.8f, 0.8f, 0.8f});
        if (i % 50 == 7) {  // a few of two colliders: compounds
            auto& extra = o.add<SphereCollider>();
            extra.setRadius(0.3f);
            extra.setCenter({0, 0.5f, 0});
        }
        o.add<Recorder>();
    }
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = world::create("Trigger" + std::to_string(i));
        o.transform().setPosition({-6 + static_cast<float>(i % 5) * 3, 0.5f, -6 + static_cast<float>(i / 5) * 3});
        auto& box = o.add<BoxCollider>();
        box.setSize({1.5f, 1, 1.5f});
        box.setTrigger(true);
        o.add<Recorder>();
    }
    engine->runPendingStarts();
    const float dt = engine->time().fixedDeltaTime();
    for (int step = 0; step < 300; ++step) {
        pusher.get<RigidBody>()->movePosition({-6 + 4 * static_cast<float>(step) / 300, 0.5f, 0});
        engine->step(dt);
    }
    std::ostringstream out;
    for (int i = 0; i < 400; ++i) {
        SceneObject* o = world::find("Body" + std::to_string(i)).get();
        out << bits(o->transform().position()) << ' ' << bits(o->transform().rotation().toEuler()) << '\n';
    }
    out << events.str();
    Recorder::out = nullptr;
    return out.str();
}

TEST(PhysicsThreads, OneTwoAndFourThreadsStepTheSameWorld) {
    const std::string one = run(1);
    EXPECT_NE(one.find("trigger"), std::string::npos);
    EXPECT_NE(one.find("begin Pusher"), std::string::npos);
    for (int threads : {2, 4}) EXPECT_TRUE(run(threads) == one) << threads << " threads differ from one";
}

// Each thread starts on its own run of the tasks and then takes from the others': every task
// still runs exactly once, on a thread the pool has, whatever the counts, when a few tasks take
// far longer than the rest, and past the tasks one round's runs can count (65,535).
TEST(PhysicsThreads, EveryTaskRunsOnceOnOneOfThePoolsThreads) {
    for (int threads : {1, 2, 4}) {
        StepThreads pool(threads);
        for (int tasks : {1, 2, 3, 5, 64, 1000, 70000}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
            std::atomic<int> strangers{0};
            for (int round = 0; round < 3; ++round)
                pool.run(tasks, [&](int i, int thread) {
                    if (thread < 0 || thread >= threads) strangers.fetch_add(1);
                    std::atomic<int> slow{i % 97 == 0 ? 0 : 20000};
                    while (slow.fetch_add(1, std::memory_order_relaxed) < 20000) {
                    }
                    runs[static_cast<std::size_t>(i)].fetch_add(1);
                });
            int wrong = 0;
            for (auto& r : runs) wrong += r.load() != 3;
            EXPECT_EQ(wrong, 0) << tasks << " tasks on " << threads << " threads";
            EXPECT_EQ(strangers.load(), 0);
        }
    }
}

}  // namespace
}  // namespace gold
