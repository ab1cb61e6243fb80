// Per-frame cost of the engine core: scripts stepped each frame, timed sequences.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "game/GameRegistry.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {
namespace {

using bench::threadSeconds;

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

Sequence longWait() {
    co_await wait(1e6);
}

// Ten thousand sequences wait, each on its own host, and a thousand objects are destroyed:
// hosts of a tenth of them (arg 1), or objects that host none (arg 0).
void BM_DestroyWhileSequencesWait(benchmark::State& state) {
    auto e = emptyScene();
    constexpr int kWaiting = 10000, kDestroyed = 1000;
    const bool hosts = state.range(0) != 0;
    std::vector<ObjectRef> waiting, plain;
    double destroying = 0;  // seconds of this thread's time spent in the destroying loop
    double after = 0;       // and in the frame after it, which clears what the destroying left
    long rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (waiting.size() < kWaiting) {
            SceneObject& host = world::create("Host");
            startSequence(&host, longWait());
            waiting.push_back(&host);
        }
        while (plain.size() < kDestroyed) plain.push_back(&world::create("Plain"));
        state.ResumeTiming();
        const double t0 = threadSeconds();
        for (int i = 0; i < kDestroyed; ++i) {
            const auto at = static_cast<std::size_t>(i);
            world::destroyNow(*(hosts ? waiting[at * 10] : plain[at]).get());
        }
        destroying += threadSeconds() - t0;
        ++rounds;
        state.PauseTiming();
        const double t1 = threadSeconds();
        e->step();
        after += threadSeconds() - t1;
        std::erase_if(waiting, [](const ObjectRef& h) { return !h; });
        plain.clear();
        if (runningSequenceCount() != static_cast<std::size_t>(kWaiting - (hosts ? kDestroyed : 0)))
            state.SkipWithError("wrong sequences ended");
        state.ResumeTiming();
    }
    // The thread's own time: the wall clock of a paused and resumed loop also counts other programs.
    const double ms = rounds ? destroying * 1e3 / static_cast<double>(rounds) : 0;
    state.counters["destroy_ms"] = ms;
    state.counters["next_frame_ms"] = rounds ? after * 1e3 / static_cast<double>(rounds) : 0;
    bench::checkGoal(state, hosts ? "hosts of 1,000 destroyed" : "1,000 others destroyed", "under 0.1 ms", ms < 0.1);
}
BENCHMARK(BM_DestroyWhileSequencesWait)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame while ten thousand sequences wait on a thousand hosts: to be kept no slower, which
// only a run of the build before can show.
void BM_FrameWithWaitingSequences(benchmark::State& state) {
    auto e = emptyScene();
    std::vector<SceneObject*> hosts;
    for (int i = 0; i < 1000; ++i) hosts.push_back(&world::create("Host"));
    for (int i = 0; i < state.range(0); ++i) startSequence(hosts[static_cast<std::size_t>(i) % hosts.size()], longWait());
    e->step();
    for (auto _ : state) e->step();
    state.SetLabel(std::to_string(state.range(0)) + " sequences waiting");
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
