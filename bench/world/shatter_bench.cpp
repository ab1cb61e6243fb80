// The frame that shatters a 2,000-triangle object into 2,000 pieces (objects, meshes, fitted box
// colliders, bodies), then the physics steps of the flying pieces, and how many objects are left
// after 10 s. Goals: the split frame under 16.7 ms, each following physics step under 8 ms.
// Argument 0: the game's settings: pieces that overlap at birth, or meet in the first tenth of a
// second as they fly apart, ignore each other until they part, then collide
// (physics.apart_at_birth = ["Particle/Particle"], apart_at_birth_seconds = 0.1); 1: they never
// touch (physics.separate_layers = ["Particle/Particle"]); 2: they collide from birth
// (physics.apart_at_birth = []), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include <time.h>

#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/Mesh.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {
void installPhysics(Engine& engine);
}

using namespace gold;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of CPU time this thread has used: the cost of a step on one core, which other work on
// a shared machine disturbs far less than the wall clock.
using bench::threadSeconds;

// 50 segments by 21 rings: 2,100 quads less the 100 collapsed at the poles.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Barrel", "position": [0, 1.5, 0], "components": [
        {"type": "MeshHolder", "mesh": "sphere", "radius": 1, "segments": 50, "rings": 21},
        {"type": "Renderer", "color": [0.6, 0.4, 0.2]}, {"type": "SphereCollider", "radius": 1},
        {"type": "TriangleExplosion"}]}]})";

struct Run {
    std::unique_ptr<Engine> engine;
    explicit Run(int mode) {
        resetGameState();
        engine = std::make_unique<Engine>(EngineConfig{}, &registerGame);
        // One thread: the steps are timed on the thread's own clock, the cost on one core, which a
        // busy machine disturbs least; more threads only take from it.
        engine->settings().loadText("[engine.physics]\nthreads = 1\n", "bench threads");
        if (mode == 1) engine->settings().loadText("[physics]\nseparate_layers = [\"Particle/Particle\"]\n", "bench");
        if (mode == 2) engine->settings().loadText("[physics]\napart_at_birth = []\n", "bench");
        installPhysics(*engine);
        engine->loadFromText(kScene, "bench.json", "Bench");
        engine->runPendingStarts();
        engine->step();
    }
    ~Run() {
        engine.reset();
        resetGameState();
    }
    // Taps the object and runs the frame before the split; returns the seconds of the split frame.
    double split() {
        SceneObject* barrel = world::find("Barrel").get();
        for (auto* s : barrel->getAll<Script>()) s->onTapped();

        auto t0 = Clock::now();
        engine->step();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

void BM_SplitFrame(benchmark::State& state) {
    std::size_t made = 0;
    double total = 0;
    for (auto _ : state) {
        Run run(static_cast<int>(state.range(0)));
        const std::size_t before = world::objectCount();
        const double s = run.split();
        state.SetIterationTime(s);
        total += s;
        made = world::objectCount() - before;
    }
    state.counters["pieces"] = static_cast<double>(made);
    const double ms = total * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (state.range(0) == 0) bench::checkGoal(state, "the game's settings", "the split frame under 16.7 ms", ms < 16.7);
}
BENCHMARK(BM_SplitFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Awake bodies in the scene.
std::size_t awakeBodies(Engine& engine) {
    std::size_t awake = 0;
    engine.objects().forEach([&](SceneObject& o) {
        if (auto* b = o.get<RigidBody>()) awake += !b->isSleeping();
    });
    return awake;
}

// The whole life of the pieces: the split, then 10 s of physics steps, each timed, three times
// over. The same seed gives the same run every time, so each step's cost is its least over the
// three: what a busy machine adds drops out. The time reported is the steps' mean; the counters
// give the worst step, how many took over 8 ms, and what is left after 10 s.
void BM_PiecesLife(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> least;
    std::size_t left = 0, pieces = 0, held = 0, touching = 0, bounds = 0, awake2 = 0, awake5 = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            Run run(mode);
            run.split();
            const float step = run.engine->time().fixedDeltaTime();
            const auto count = static_cast<std::size_t>(10.0f / step) + 2;
            least.resize(count, 1e9);
            for (std::size_t i = 0; i < count; ++i) {
                const double t0 = threadSeconds();
                run.engine->step(step);
                least[i] = std::min(least[i], threadSeconds() - t0);
                if (i == 0) held = PhysicsWorld::current()->heldApartPairs();
                if (i == 100) {  // 2 s in
                    touching = PhysicsWorld::current()->touchingPairs();
                    bounds = PhysicsWorld::current()->boundsPairs();
                    awake2 = awakeBodies(*run.engine);
                }
                if (i == 250) awake5 = awakeBodies(*run.engine);
            }
            left = world::objectCount();
            pieces = 0;
            run.engine->objects().forEach([&](SceneObject& o) { pieces += o.name().rfind("Triangle ", 0) == 0; });
        }
        double total = 0;
        for (double s : least) total += s;
        state.SetIterationTime(total / static_cast<double>(least.size()));
    }
    double worst = 0, over = 0;
    for (double s : least) {
        worst = std::max(worst, s);
        over += s > 0.008;
    }
    state.counters["first_ms"] = least.empty() ? 0 : least[0] * 1000;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["steps_over_8ms"] = over;
    state.counters["steps"] = static_cast<double>(least.size());
    state.counters["held_apart_at_birth"] = static_cast<double>(held);
    state.counters["touching_pairs_2s"] = static_cast<double>(touching);
    state.counters["bounds_pairs_2s"] = static_cast<double>(bounds);
    state.counters["awake_2s"] = static_cast<double>(awake2);
    state.counters["awake_5s"] = static_cast<double>(awake5);
    // The scene is the ground and the barrel: after 10 s only the ground is left.
    state.counters["objects_after_10s"] = static_cast<double>(left);
    state.counters["pieces_left"] = static_cast<double>(pieces);
    if (mode == 0) bench::checkGoal(state, "the game's settings", "no later physics step over 8 ms", over == 0);
    if (getenv("GOLD_STEP_TRACE"))
        for (std::size_t i = 0; i < least.size(); ++i) fprintf(stderr, "%zu %.3f\n", i, least[i] * 1000);
}
BENCHMARK(BM_PiecesLife)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
