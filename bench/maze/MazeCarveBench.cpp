/*
 * Times maze making on bare blueprints: first building and carving together, then the carve alone
 * with each of two hunt scans. The number generator's position is shared state that outlives an
 * iteration, so each one sets it back to zero before carving and starts from the same place.
 */
#include <benchmark/benchmark.h>

#include "game/maze/MazeBlueprint.h"
#include "game/maze/ProceduralNumberGenerator.h"

namespace gold {
namespace {

// Build the closed grid and carve it, without scene objects.
void BM_MazeBlueprintBuildAndCarve(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        ProceduralNumberGenerator::currentPosition() = 0;
        MazeBlueprint blueprint = buildMazeBlueprint(side, side);
        carveMazeBlueprint(blueprint);
        benchmark::DoNotOptimize(blueprint.removed.data());
    }
    state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_MazeBlueprintBuildAndCarve)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The carve alone, literal scan beside the fast hunt on the same grid.
void carveOnly(benchmark::State& state, HuntScan scan) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    const MazeBlueprint closed = buildMazeBlueprint(side, side);
    for (auto _ : state) {
        state.PauseTiming();
        // The carve changes the blueprint in place, so each iteration needs a fresh copy of the
        // closed grid, made while the clock is paused.
        MazeBlueprint blueprint = closed;
        ProceduralNumberGenerator::currentPosition() = 0;
        state.ResumeTiming();
        carveMazeBlueprint(blueprint, scan);
        benchmark::DoNotOptimize(blueprint.removed.data());
    }
}
void BM_MazeCarveFast(benchmark::State& state) { carveOnly(state, HuntScan::Fast); }
void BM_MazeCarveLiteralScan(benchmark::State& state) { carveOnly(state, HuntScan::Literal); }
BENCHMARK(BM_MazeCarveFast)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
// Size 300 is the one both scans run at, so compare their times there.
BENCHMARK(BM_MazeCarveLiteralScan)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gold
