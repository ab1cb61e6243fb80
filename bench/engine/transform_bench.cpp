// World places in a deep tree: each object's is kept until it or one above it moves, so reading
// every place of a chain costs its length, not its square.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "game/GameRegistry.h"
#include "platform/World.h"

namespace gold {
namespace {

void BM_ReadEveryPlaceOfAChainAfterItsRootMoves(benchmark::State& state) {
    Engine e(EngineConfig{}, &registerGame);
    e.loadFromText(R"({"objects":[]})", "bench.json", "Bench");
    std::vector<SceneObject*> chain;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = world::create("Link " + std::to_string(i));
        if (!chain.empty()) o.setParent(chain.back());
        o.transform().setLocalPosition({1, 0, 0});
        chain.push_back(&o);
    }
    float x = 0;
    for (auto _ : state) {
        chain.front()->transform().setLocalPosition({x += 0.001f, 0, 0});
        float sum = 0;
        for (SceneObject* o : chain) sum += o->transform().position().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(std::to_string(state.range(0)) + " objects, each the child of the one before");
}
BENCHMARK(BM_ReadEveryPlaceOfAChainAfterItsRootMoves)->Arg(32)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
