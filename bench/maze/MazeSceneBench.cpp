#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/physics/install_physics.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"

namespace gold {

namespace {

std::string mazeScene(int side, bool solid) {
    const std::string collider = solid ? R"(, { "type": "BoxCollider" })" : "";
    return R"({ "templates": { "Wall": { "name": "Wall", "scale": [2, 2, 0.1],)"
           R"( "components": [ { "type": "Renderer", "mesh": "cube" })" + collider + R"( ] } },)"
           R"( "objects": [ { "name": "Maze", "components": [ { "type": "MazeLoader", "mazeRows": )" +
           std::to_string(side) + R"(, "mazeColumns": )" + std::to_string(side) + R"(, "wall": "Wall" } ] } ] })";
}

// The frame of the scene start: every floor and wall made from the template, the carve, and the
// carved walls removed at the end of the frame. With `solid` each piece also gets a box collider,
// as in the levels, and the frame is long enough to hold the physics step that adds them.
void BM_MazeSceneStartFrame(benchmark::State& state) {
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    installPhysics(engine);
    const bool solid = state.range(1) != 0;
    const std::string text = mazeScene(static_cast<int>(state.range(0)), solid);
    for (auto _ : state) {
        state.PauseTiming();
        engine.loadFromText(text, "bench.json", "MazeBench");
        state.ResumeTiming();
        engine.step(solid ? engine.time().fixedDeltaTime() : 1.0 / 60.0);
    }
    state.counters["objects"] = static_cast<double>(world::objectCount());
    state.SetLabel(solid ? "with colliders" : "renderers only");
    resetGameState();
}
BENCHMARK(BM_MazeSceneStartFrame)->Args({50, 0})->Args({50, 1})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gold
