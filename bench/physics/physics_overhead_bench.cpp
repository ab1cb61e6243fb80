// What our physics layer costs on top of Bullet: the same bodies stepped in a bare Bullet world
// and through the engine (transform sync, write-back, contact and trigger dispatch to scripts),
// side by side in one run, with 300 trigger volumes. The bare side also collects its touching
// pairs and tells new from old ones, so both sides do the same contact work. Both sides step the
// same Bullet world: the engine's settings (one thread, so the figure is all of the work), and
// the triggers in the compounds the engine groups them in, added first as the engine adds them.
// A different layout would solve the same contacts in another order, and a gas of bouncing
// bodies turns that into metres within seconds.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/physics/BulletSetup.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerGroups.h"
#include "engine/physics/install_physics.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/World.h"

using namespace gold;

namespace {

constexpr int kTriggers = 300;
constexpr float kStep = 0.02f;
constexpr float kHalfRoom = 20;

// What the game's scripts would do with the events: look at the other side.
class Listener : public Script {
public:
    static inline long events = 0;
    void onContactBegin(const Contact& c) override { events += c.otherTag().size() > 0; }
    void onContactEnd(const Contact& c) override { events += c.otherName().size() > 0; }
    void onTriggerEnter(const Contact& c) override { events += c.otherTag().size() > 0; }
};

struct Layout {
    struct Body {
        Vec3 at, velocity;
        bool box;
    };
    std::vector<Body> bodies;
    std::vector<Vec3> triggers;
    bool gas;  // no gravity, perfectly bouncy bodies that never settle
};

// Bodies on a grid so none start inside another, triggers scattered; the same every run.
Layout makeLayout(bool gas, int count) {
    Layout l;
    l.gas = gas;
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> speed(-6, 6), jitter(-0.2f, 0.2f), place(-kHalfRoom + 2, kHalfRoom - 2),
        low(0.5f, 10), near(-9, 9);
    int side = 10;  // the gas fills a cube of side^3 places; 1,000 bodies keep the room they always had
    while (side * side * side < count) ++side;
    const float gap = std::min(3.6f, (2 * kHalfRoom - 4) / static_cast<float>(side));
    const float from = -gap * static_cast<float>(side - 1) / 2;
    for (int i = 0; i < count; ++i) {
        if (gas) {
            const auto x = static_cast<float>(i % side), y = static_cast<float>((i / side) % side),
                       z = static_cast<float>(i / (side * side));
            l.bodies.push_back({{from + gap * x, from + gap * y, from + gap * z}, {speed(rng), speed(rng), speed(rng)}, i % 2 == 1});
            continue;
        }
        const auto x = static_cast<float>(i % 10), y = static_cast<float>((i / 10) % 10), z = static_cast<float>(i / 100);
        l.bodies.push_back({{-7.2f + 1.6f * x + jitter(rng), 1 + 1.2f * y, -7.2f + 1.6f * z + jitter(rng)}, {}, i % 2 == 1});
    }
    for (int i = 0; i < kTriggers; ++i)
        l.triggers.push_back(gas ? Vec3{place(rng), place(rng), place(rng)} : Vec3{near(rng), low(rng), near(rng)});
    return l;
}

// Centres and sizes of the room's static boxes: a floor, and for the gas walls and a ceiling.
std::vector<std::pair<Vec3, Vec3>> walls(bool gas) {
    const float h = kHalfRoom;
    if (!gas) return {{{0, -0.5f, 0}, {2 * h, 1, 2 * h}}};
    return {{{0, -h - 0.5f, 0}, {2 * h, 1, 2 * h}}, {{0, h + 0.5f, 0}, {2 * h, 1, 2 * h}},
            {{-h - 0.5f, 0, 0}, {1, 2 * h, 2 * h}}, {{h + 0.5f, 0, 0}, {1, 2 * h, 2 * h}},
            {{0, 0, -h - 0.5f}, {2 * h, 2 * h, 1}}, {{0, 0, h + 0.5f}, {2 * h, 2 * h, 1}}};
}

// The bare world, built as the engine builds its own.
struct Bare {
    std::unique_ptr<BulletParts> parts;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // walls, then bodies
    std::vector<std::unique_ptr<btCollisionObject>> groups;

    Bare(const Layout& l, const PhysicsTuning& tuning) {
        parts = makeBulletWorld(l.gas ? Vec3{} : Vec3{0, -9.81f, 0}, tuning);
        auto& w = *parts->world;
        const short stat = btBroadphaseProxy::StaticFilter, all = btBroadphaseProxy::AllFilter;
        // The engine's trigger groups: one box shape and one compound object each.
        const TriggerGroups plan = planTriggerGroups(l.triggers);
        for (auto [from, to] : plan.runs) {
            auto& box = shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(to - from));
            for (std::size_t i = from; i < to; ++i) {
                const Vec3 at = l.triggers[plan.order[i]];
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)), box.get());
            }
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(compound.get());
            co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            co->setActivationState(ISLAND_SLEEPING);
            w.addCollisionObject(co.get(), stat, all ^ stat);
            groups.push_back(std::move(co));
            shapes.push_back(std::move(compound));
        }
        for (auto& [at, size] : walls(l.gas)) {
            auto& s = shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(s.get());
            co->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            co->setRestitution(l.gas ? 1 : 0);
            co->setFriction(l.gas ? 0 : 0.6f);
            co->setActivationState(ISLAND_SLEEPING);
            w.addCollisionObject(co.get(), stat, all ^ stat);
            objects.push_back(std::move(co));
        }
        for (auto& b : l.bodies) {
            auto& s = shapes.emplace_back(b.box ? static_cast<btCollisionShape*>(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)))
                                                : new btSphereShape(0.5f));
            btVector3 inertia;
            s->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(b.at.x, b.at.y, b.at.z));
            info.m_restitution = l.gas ? 1 : 0;
            info.m_friction = l.gas ? 0 : 0.6f;
            info.m_linearDamping = 0;
            info.m_angularDamping = l.gas ? 0 : 0.05f;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setLinearVelocity(btVector3(b.velocity.x, b.velocity.y, b.velocity.z));
            rb->setSleepingThresholds(PhysicsTuning{}.sleepSpeed, PhysicsTuning{}.sleepTurnSpeed);
            if (l.gas) rb->setActivationState(DISABLE_DEACTIVATION);
            w.addRigidBody(rb.get());
            objects.push_back(std::move(rb));
        }
    }
    ~Bare() {
        for (auto& o : objects) parts->world->removeCollisionObject(o.get());
        for (auto& o : groups) parts->world->removeCollisionObject(o.get());
    }
    void step() {
        parts->world->stepSimulation(kStep, 0, kStep);
        collectContacts();
    }

    // The touching pairs of this step against the last one's, as the engine works them out.
    std::vector<std::pair<const void*, const void*>> current, previous;
    long changes = 0;
    void collectContacts() {
        current.clear();
        btCollisionDispatcher& d = *parts->dispatcher;
        for (int i = 0; i < d.getNumManifolds(); ++i) {
            btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            const bool trigger = m->getBody0()->hasContactResponse() == false || !m->getBody1()->hasContactResponse();
            const float limit = trigger ? 0.0f : 0.01f;
            bool touching = false;
            for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() < limit;
            if (touching) current.emplace_back(std::min<const void*>(m->getBody0(), m->getBody1()),
                                               std::max<const void*>(m->getBody0(), m->getBody1()));
        }
        std::sort(current.begin(), current.end());
        std::vector<std::pair<const void*, const void*>> changed;
        std::set_symmetric_difference(current.begin(), current.end(), previous.begin(), previous.end(), std::back_inserter(changed));
        changes += static_cast<long>(changed.size());
        previous.swap(current);
    }
};

// The same through the engine: scene objects with components and a listening script each.
struct Ours {
    std::unique_ptr<Engine> engine;
    std::vector<ObjectRef> bodies;

    explicit Ours(const Layout& l) {
        EngineConfig c;
        c.frameTime = kStep;
        engine = std::make_unique<Engine>(std::move(c));
        engine->settings().loadText("[engine.physics]\nthreads = 1\n", "bench.toml");
        installPhysics(*engine);
        engine->time().setFixedDeltaTime(kStep);
        engine->loadFromText(R"({"objects": []})", "bench.json", "Bench");
        if (l.gas) physics::setGravity({});
        int n = 0;
        for (auto& [at, size] : walls(l.gas)) {
            SceneObject& o = world::create("Wall" + std::to_string(n++));
            o.setTag("wall");
            o.transform().setPosition(at);
            auto& box = o.add<BoxCollider>();
            box.setSize(size);
            box.setBounciness(l.gas ? 1 : 0);
            box.setFriction(l.gas ? 0 : 0.6f);
        }
        for (auto& b : l.bodies) {
            SceneObject& o = world::create("Body" + std::to_string(n++));
            o.setTag(b.box ? "cube" : "sphere");
            o.transform().setPosition(b.at);
            auto& rb = o.add<RigidBody>();
            rb.setDrag(0);
            rb.setAngularDrag(l.gas ? 0 : 0.05f);
            rb.setAllowSleep(!l.gas);
            Collider& col = b.box ? static_cast<Collider&>(o.add<BoxCollider>()) : o.add<SphereCollider>();
            col.setBounciness(l.gas ? 1 : 0);
            col.setFriction(l.gas ? 0 : 0.6f);
            o.add<Listener>();
            rb.setVelocity(b.velocity);
            bodies.push_back(&o);
        }
        for (auto& at : l.triggers) {
            SceneObject& o = world::create("Trigger" + std::to_string(n++));
            o.setTag("coin");
            o.transform().setPosition(at);
            auto& box = o.add<BoxCollider>();
            box.setSize({2, 2, 2});
            box.setTrigger(true);
            o.add<Listener>();
        }
        engine->runPendingStarts();
        engine->module<PhysicsWorld>()->flush();
    }
    void step() { engine->step(kStep); }
};

void compare(benchmark::State& state, bool gas) {
    const int count = static_cast<int>(state.range(0));
    Layout l = makeLayout(gas, count);
    Ours ours(l);
    Bare bare(l, ours.engine->module<PhysicsWorld>()->tuning());
    // The thread's own CPU time: on a shared machine the wall clock also counts other programs.
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    double bareTime = 0, oursTime = 0;
    long steps = 0;
    Listener::events = 0;
    for (auto _ : state) {
        // Alternate who goes first, so neither always meets a warm cache.
        for (int k = 0; k < 2; ++k) {
            bool bareTurn = (k == 0) == (steps % 2 == 0);
            const double t0 = now();
            if (bareTurn) bare.step();
            else ours.step();
            (bareTurn ? bareTime : oursTime) += now() - t0;
        }
        ++steps;
    }
    state.counters["bare_ms"] = bareTime / static_cast<double>(steps);
    state.counters["engine_ms"] = oursTime / static_cast<double>(steps);
    state.counters["ratio"] = oursTime / bareTime;
    state.counters["overhead_%"] = 100.0 * (oursTime - bareTime) / bareTime;
    state.counters["events/step"] = static_cast<double>(Listener::events) / static_cast<double>(steps);
    state.counters["touching"] = static_cast<double>(ours.engine->module<PhysicsWorld>()->touchingPairs());
    // Both worlds ran the same simulation: how far apart the same bodies ended up.
    double drift = 0;
    const std::size_t first = walls(gas).size();
    for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
        const btVector3& b = bare.objects[first + i]->getWorldTransform().getOrigin();
        Vec3 o = ours.bodies[i]->transform().position();
        drift = std::max(drift, static_cast<double>((Vec3{b.x(), b.y(), b.z()} - o).length()));
    }
    state.counters["drift_m"] = drift;
    const double goal = count >= 4000 ? 1.15 : 1.10;
    state.counters["goal_ratio_max"] = goal;
    bench::checkGoal(state, std::to_string(count) + " bodies", "ratio at most " + std::to_string(goal).substr(0, 4),
                     oursTime / bareTime <= goal);
}

// Bodies bouncing about a closed room for good: contacts begin and end and triggers are
// entered every step.
void BM_PhysicsOverhead_Awake(benchmark::State& state) { compare(state, true); }
// Bodies dropped into a heap that comes to rest and mostly sleeps.
void BM_PhysicsOverhead_Heap(benchmark::State& state) { compare(state, false); }

}  // namespace

BENCHMARK(BM_PhysicsOverhead_Awake)->Arg(250)->Arg(1000)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsOverhead_Awake)->Arg(4000)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsOverhead_Heap)->Arg(1000)->Iterations(500)->Unit(benchmark::kMillisecond);
