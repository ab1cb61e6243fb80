#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"

namespace gold {

void installPhysics(Engine& engine);

namespace {

std::string mazeScene(int side) {
    return R"({ "templates": { "Wall": { "name": "Wall", "scale": [2, 2, 0.1],)"
           R"( "components": [ { "type": "Renderer", "mesh": "cube" }, { "type": "BoxCollider" } ] } },)"
           R"( "objects": [ { "name": "Maze", "components": [ { "type": "MazeLoader", "mazeRows": )" +
           std::to_string(side) + R"(, "mazeColumns": )" + std::to_string(side) + R"(, "wall": "Wall" } ] } ] })";
}

// The frame of the scene start: every floor and wall made from the template with its collider,
// the carve, and the carved walls removed at the end of the frame.
void BM_MazeSceneStartFrame(benchmark::State& state) {
    resetGameState();
    Engine engine(EngineConfig{}, &registerGame);
    installPhysics(engine);  // every floor and wall is a solid box, as in the levels
    const std::string text = mazeScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        engine.loader().loadFromText(text, "bench.json", "MazeBench");
        state.ResumeTiming();
        engine.step();
    }
    state.counters["objects"] = static_cast<double>(world::objectCount());
    resetGameState();
}
BENCHMARK(BM_MazeSceneStartFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gold
