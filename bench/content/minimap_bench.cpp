// What the HUD's minimap costs the main thread each frame before the 3D view is handed to the
// rasteriser: the hero walks on a level and the map is worked out as the window draws it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/ui/MinimapView.h"
#include "game/core/Statics.h"
#include "platform/World.h"

namespace gold {
namespace {

void minimapOf(benchmark::State& state, const char* level) {
    resetGameState();
    GameOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "goldroad-bench";
    o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/determinism/fixed_outcomes.toml";
    o.seed = 7;
    auto engine = makeGameEngine(o);
    engine->loadNow(level);
    for (int i = 0; i < 2; ++i) engine->step();
    const auto maps = world::findAllWithTag("minimap");
    SceneObject* hero = world::findWithTag("player").get();
    if (maps.empty() || !hero) {
        state.SkipWithError("no minimap or no hero");
        return;
    }
    const SceneObject& map = *maps[0].get();
    const Vec3 start = hero->transform().position();
    long step = 0, boxes = 0;
    const double before = bench::threadSeconds();
    for (auto _ : state) {
        // A walk to and fro on the flat, a few centimetres a frame.
        const float x = static_cast<float>(step++ % 400) * 0.05f;
        hero->transform().setPosition({start.x + x, start.y, start.z});
        const MinimapView v = minimapView(*engine, map, {1280, 720}, false);
        boxes = v.layout ? static_cast<long>(v.layout->size()) : 0;
        benchmark::DoNotOptimize(v.marks.data());
    }
    state.counters["cpu_us"] = (bench::threadSeconds() - before) * 1e6 / static_cast<double>(state.iterations());
    state.counters["boxes"] = static_cast<double>(boxes);
}

void BM_MinimapLevelOne(benchmark::State& state) { minimapOf(state, "FirstScene"); }
void BM_MinimapLevelTwo(benchmark::State& state) { minimapOf(state, "SecondScene"); }
BENCHMARK(BM_MinimapLevelOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimapLevelTwo)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
