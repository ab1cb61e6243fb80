// Per-frame cost of the engine core: scripts stepped each frame, timed sequences.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "game/GameRegistry.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {
namespace {

class Spinner : public Script {
public:
    void update() override { transform().rotateLocal({0, 1, 0}, 1.0f); }
};

void registerBench(Registry& r) {
    registerGame(r);
    r.add<Spinner>("Spinner");
}

std::unique_ptr<Engine> emptyScene() {
    auto e = std::make_unique<Engine>(EngineConfig{}, &registerBench);
    e->loadFromText(R"({"objects":[]})", "bench.json", "Bench");
    return e;
}

void BM_FrameWithScriptedObjects(benchmark::State& state) {
    auto e = emptyScene();
    for (int i = 0; i < state.range(0); ++i) world::create("Object " + std::to_string(i)).add<Spinner>();
    e->step();
    for (auto _ : state) e->step();
    state.SetLabel(std::to_string(state.range(0)) + " objects with a per-frame script");
}
BENCHMARK(BM_FrameWithScriptedObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

Sequence shortWait() {
    co_await wait(0.01);
}

void BM_StartAndFinishSequences(benchmark::State& state) {
    auto e = emptyScene();
    SceneObject& host = world::create("Host");
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) startSequence(&host, shortWait());
        e->step();  // 1/60 s: every wait of 0.01 s is over
        if (runningSequenceCount() != 0) state.SkipWithError("sequences did not finish");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel(std::to_string(n) + " sequences started and finished");
}
BENCHMARK(BM_StartAndFinishSequences)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gold
