#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "bench/support/Goal.h"
#include "app/autoplay/Autoplay.h"
#include "engine/Engine.h"
#include "game/core/Statics.h"
#include "game/world/EarnBottles.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace gold {

namespace {

std::unique_ptr<Engine> gameEngine() {
    GameOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "goldroad-bench";
    o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/determinism/fixed_outcomes.toml";
    o.seed = 7;
    return makeGameEngine(o);
}

// Loading level one: the file read and built, the old scene gone, every script started, the
// three mazes built and carved (their carved walls go at the end of the first frame, not here).
void BM_LoadFirstScene(benchmark::State& state) {
    resetGameState();
    auto engine = gameEngine();
    for (auto _ : state) engine->loadNow("FirstScene");
    state.counters["objects"] = static_cast<double>(world::objectCount());
    resetGameState();
}
BENCHMARK(BM_LoadFirstScene)->Unit(benchmark::kMillisecond);

// Loading level two: its six thousand coins and the props of its worlds.
void BM_LoadSecondScene(benchmark::State& state) {
    resetGameState();
    auto engine = gameEngine();
    const double t0 = bench::threadSeconds();
    for (auto _ : state) engine->loadNow("SecondScene");
    const double ms = (bench::threadSeconds() - t0) * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["objects"] = static_cast<double>(world::objectCount());
    state.counters["thread_ms"] = ms;
    bench::checkGoal(state, "level two", "loaded in under 50 ms", ms < 50);
    resetGameState();
}
BENCHMARK(BM_LoadSecondScene)->Unit(benchmark::kMillisecond);

// One headless frame of level one with everything live: the scripts, physics with the hero
// walking, and all ten rolling spheres let go.
void BM_LevelOneFrame(benchmark::State& state) {
    resetGameState();
    statics<EarnBottlesStatics>().bottle = 0;
    auto engine = gameEngine();
    engine->loadNow("FirstScene");
    for (int i = 1; i <= 5; ++i)
        for (const char* row : {"SphereB", "SphereC"}) {
            auto s = world::findAny(row + std::to_string(i));
            if (!s) continue;
            s->setActive(true);
            if (auto* body = s->get<RigidBody>()) body->setKinematic(false);
        }
    // The hero walks in a wide circle for the whole run.
    if (auto joy = world::find("Joystick"))
        if (auto* stick = joy->get<Joystick>()) stick->hold(Vec2{0.3f, 1});
    for (int i = 0; i < 60; ++i) engine->step();
    for (auto _ : state) engine->step();
    resetGameState();
}
BENCHMARK(BM_LevelOneFrame)->Unit(benchmark::kMicrosecond);

// A ten-minute autoplay run: from the consent screen into level two, then on in level two until
// ten minutes of frames have passed. Reports the process's peak resident memory.
void BM_AutoplayTenMinutesPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        resetGameState();
        auto engine = gameEngine();
        AutoplayResult r = runAutoplay(*engine, 600);
        for (double t = r.frameSeconds; t < 600; t += 1.0 / 60.0) engine->step();
        state.counters["arrived"] = r.arrived ? 1 : 0;
        state.counters["level_one_game_s"] = r.levelOneSeconds;
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    resetGameState();
}
BENCHMARK(BM_AutoplayTenMinutesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// One headless frame of level two: its thousands of coins, the scripts, physics with the hero
// walking ahead through the coin trails (the coins it takes are gone for the rest of the run).
void BM_LevelTwoFrame(benchmark::State& state) {
    resetGameState();
    auto engine = gameEngine();
    engine->loadNow("SecondScene");
    if (auto joy = world::find("Joystick"))
        if (auto* stick = joy->get<Joystick>()) stick->hold(Vec2{0.05f, 1});
    for (int i = 0; i < 60; ++i) engine->step();
    const std::size_t before = world::findAllWithTag("coin").size();
    const double t0 = bench::threadSeconds();
    for (auto _ : state) engine->step();
    const double us = (bench::threadSeconds() - t0) * 1e6 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["coins"] = static_cast<double>(before);
    state.counters["thread_us"] = us;
    bench::checkGoal(state, "the hero walking through the coins", "under 10 us a frame on one core", us < 10);
    state.counters["coins_taken"] = static_cast<double>(before - world::findAllWithTag("coin").size());
    resetGameState();
}
BENCHMARK(BM_LevelTwoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
