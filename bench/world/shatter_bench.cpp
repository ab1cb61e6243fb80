// The frame that shatters a 2,000-triangle object into 2,000 pieces (objects, meshes, fitted box
// colliders, bodies), then the physics steps of the flying pieces, and how many objects are left
// after 10 s. Goals: the split frame under 16.7 ms, each following physics step under 8 ms.
// Argument 0: the pieces collide with each other (the default); 1: the setting
// physics.separate_layers = ["Particle/Particle"] lets them pass through one another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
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

// 50 segments by 21 rings: 2,100 quads less the 100 collapsed at the poles.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Barrel", "position": [0, 1.5, 0], "components": [
        {"type": "MeshHolder", "mesh": "sphere", "radius": 1, "segments": 50, "rings": 21},
        {"type": "Renderer", "color": [0.6, 0.4, 0.2]}, {"type": "SphereCollider", "radius": 1},
        {"type": "TriangleExplosion"}]}]})";

struct Run {
    std::unique_ptr<Engine> engine;
    explicit Run(bool separate) {
        resetGameState();
        engine = std::make_unique<Engine>(EngineConfig{}, &registerGame);
        if (separate) engine->settings().loadText("[physics]\nseparate_layers = [\"Particle/Particle\"]\n", "bench");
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
    for (auto _ : state) {
        Run run(state.range(0) != 0);
        const std::size_t before = world::objectCount();
        state.SetIterationTime(run.split());
        made = world::objectCount() - before;
    }
    state.counters["pieces"] = static_cast<double>(made);
}
BENCHMARK(BM_SplitFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Each iteration is one physics step of the pieces in flight, over their first two seconds.
void BM_PiecesInFlightStep(benchmark::State& state) {
    const bool separate = state.range(0) != 0;
    auto run = std::make_unique<Run>(separate);
    run->split();
    const float step = run->engine->time().fixedDeltaTime();
    int taken = 0;
    double worst = 0, first = 0, over = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        run->engine->step(step);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        worst = std::max(worst, s);
        if (taken == 0) first = std::max(first, s);
        over += s > 0.008;
        state.SetIterationTime(s);
        if (++taken == 100) {  // two seconds in: start again from the split
            state.PauseTiming();
            run.reset();
            run = std::make_unique<Run>(separate);
            run->split();
            taken = 0;
            state.ResumeTiming();
        }
    }
    state.counters["first_ms"] = first * 1000;
    state.counters["worst_ms"] = worst * 1000;
    state.counters["steps_over_8ms"] = over;
}
BENCHMARK(BM_PiecesInFlightStep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Ten seconds of frames after the split: every piece has removed itself.
void BM_TenSecondsAfter(benchmark::State& state) {
    std::size_t left = 0, start = 0, pieces = 0;
    for (auto _ : state) {
        Run run(false);
        start = world::objectCount();
        run.split();
        for (int i = 0; i < 10 * 60 + 2; ++i) run.engine->step();
        left = world::objectCount();
        pieces = 0;
        run.engine->objects().forEach([&](SceneObject& o) { pieces += o.name().rfind("Triangle ", 0) == 0; });
    }
    // The scene is the ground and the barrel: after 10 s only the ground is left.
    state.counters["objects_before"] = static_cast<double>(start);
    state.counters["objects_after_10s"] = static_cast<double>(left);
    state.counters["pieces_left"] = static_cast<double>(pieces);
}
BENCHMARK(BM_TenSecondsAfter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
