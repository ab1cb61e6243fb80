#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/install_physics.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/World.h"

namespace gold {

namespace {

using bench::threadSeconds;

std::string mazeScene(int side, bool solid) {
    const std::string collider = solid ? R"(, { "type": "BoxCollider" })" : "";
    return R"({ "templates": { "Wall": { "name": "Wall", "scale": [2, 2, 0.1],)"
           R"( "components": [ { "type": "Renderer", "mesh": "cube" })" + collider + R"( ] } },)"
           R"( "objects": [ { "name": "Maze", "components": [ { "type": "MazeLoader", "mazeRows": )" +
           std::to_string(side) + R"(, "mazeColumns": )" + std::to_string(side) + R"(, "wall": "Wall" } ] } ] })";
}

constexpr const char* kEmptyScene = R"({ "objects": [] })";

// The frame of the scene start, with the parse of the scene file before it: the carve, then
// every floor and every wall left standing made from the template.
// With `solid` each piece also gets a box collider, as in the levels, and the frame is long
// enough to hold the physics step that adds them. The old scene goes before the clock starts.
// Its cost is taken on this thread's clock: the frame's cost on one core.

void BM_MazeSceneStartFrame(benchmark::State& state) {
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    installPhysics(engine);
    const int side = static_cast<int>(state.range(0));
    const bool solid = state.range(1) != 0;
    const std::string text = mazeScene(side, solid);
    using Clock = std::chrono::steady_clock;
    double loadMs = 0;
    std::vector<double> frames;  // each iteration's milliseconds on this thread
    double worstNext = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadFromText(kEmptyScene, "empty.json", "Empty");
        engine.step();
        state.ResumeTiming();
        const double c0 = threadSeconds();
        const auto t0 = Clock::now();
        engine.loadFromText(text, "bench.json", "MazeBench");
        loadMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        engine.step(solid ? engine.time().fixedDeltaTime() : 1.0 / 60.0);
        frames.push_back((threadSeconds() - c0) * 1e3);
        // The frames after it finish what the start left to them (the groups' bounds trees).
        state.PauseTiming();
        for (int i = 0; i < 12; ++i) {
            const double n0 = threadSeconds();
            engine.step(1.0 / 60.0);
            worstNext = std::max(worstNext, (threadSeconds() - n0) * 1e3);
        }
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    const double p90 = frames.empty() ? 0 : frames[std::min(frames.size() - 1, frames.size() * 9 / 10)];
    state.counters["p90_thread_ms"] = p90;
    state.counters["median_thread_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["worst_next_frame_ms"] = worstNext;
    state.counters["parse_and_build_ms"] = loadMs / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(world::objectCount());
    state.counters["built"] = static_cast<double>(engine.module<PhysicsWorld>()->builtCount());
    state.counters["bullet_objects"] = static_cast<double>(engine.module<PhysicsWorld>()->worldObjectCount());
    const std::string label = solid ? "with colliders" : "renderers only";
    if (side == 50 && solid) bench::checkGoal(state, std::to_string(side) + " x " + std::to_string(side) + " maze " + label,
                                              "under 8 ms at the 90th percentile", p90 < 8);
    else state.SetLabel(label);
    resetGameState();
}
BENCHMARK(BM_MazeSceneStartFrame)->Args({50, 0})->Args({50, 1})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

// The frame that leaves a maze scene for an empty one: every piece and its collider goes. To be
// kept no slower, which only a run of the build before can show.
void BM_MazeSceneEndFrame(benchmark::State& state) {
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    installPhysics(engine);
    const std::string text = mazeScene(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadFromText(text, "bench.json", "MazeBench");
        engine.step();
        engine.step();
        state.ResumeTiming();
        engine.loadFromText(kEmptyScene, "empty.json", "Empty");
        engine.step();
    }
    state.SetLabel("with colliders");
    resetGameState();
}
BENCHMARK(BM_MazeSceneEndFrame)->Arg(50)->Unit(benchmark::kMillisecond);

// A frame of a scene that holds nothing but a built maze: its colliders never move, so they
// should cost next to nothing. 1/60 s frames, so five frames in six hold a physics step.
void BM_StaticMazeFrame(benchmark::State& state) {
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    installPhysics(engine);
    const int side = static_cast<int>(state.range(0));
    const bool solid = state.range(1) != 0;
    engine.loadFromText(mazeScene(side, solid), "bench.json", "MazeBench");
    for (int i = 0; i < 10; ++i) engine.step();
    const double t0 = threadSeconds();
    for (auto _ : state) engine.step(1.0 / 60.0);
    const double us = (threadSeconds() - t0) * 1e6 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["objects"] = static_cast<double>(world::objectCount());
    state.counters["thread_us"] = us;
    if (solid) bench::checkGoal(state, std::to_string(side) + " x " + std::to_string(side) + " maze with colliders", "under 20 us a frame", us < 20);
    else state.SetLabel("renderers only");
    resetGameState();
}
BENCHMARK(BM_StaticMazeFrame)->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
