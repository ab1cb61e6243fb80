#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "game/core/Statics.h"
#include "game/world/EarnBottles.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "platform/World.h"

// Under callgrind (--collect-atstart=no) only the measured frames are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GOLD_COUNT_FRAMES(on) CALLGRIND_TOGGLE_COLLECT
#else
#define GOLD_COUNT_FRAMES(on)
#endif

namespace gold {

namespace {

std::unique_ptr<Engine> gameEngine() {
    GameOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "goldroad-bench";
    o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/determinism/fixed_outcomes.toml";
    o.seed = 7;
    return makeGameEngine(o);
}

double threadCpuMs() { return bench::threadSeconds() * 1e3; }

// Loads a level over and over; the goal is on the main thread's CPU time per load, which the
// machine's other work disturbs less than the wall clock.
void loadLevel(benchmark::State& state, const char* level) {
    resetGameState();
    auto engine = gameEngine();
    // The meshes and pictures are read once, on a process's first load: shown on its own.
    const double cold = threadCpuMs();
    engine->loadNow(level);
    state.counters["first_load_cpu_ms"] = threadCpuMs() - cold;
    const double before = threadCpuMs();
    for (auto _ : state) engine->loadNow(level);
    const double ms = (threadCpuMs() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(world::objectCount());
    state.counters["cpu_ms"] = ms;
    bench::checkGoal(state, level, "under 50 ms of CPU", ms < 50);
    resetGameState();
}

// Steps frames over and over; the goal is on the wall time per frame. Level two also has one on
// this thread's CPU time (`cpuGoalUs`, 0 for none): the frame on one core.
void stepFrames(benchmark::State& state, Engine& engine, const char* level, double cpuGoalUs = 0) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    GOLD_COUNT_FRAMES(true);
    for (auto _ : state) engine.step();
    GOLD_COUNT_FRAMES(false);
    const auto frames = static_cast<double>(state.iterations());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    const double cpuUs = (threadCpuMs() - cpu0) * 1e3 / frames;
    state.counters["cpu_us"] = cpuUs;
    if (cpuGoalUs > 0)
        bench::checkGoal(state, level, "under " + std::to_string(static_cast<int>(cpuGoalUs)) + " us of CPU a frame",
                         cpuUs < cpuGoalUs);
    else bench::checkGoal(state, level, "under 0.5 ms a frame", ms < 0.5);
}

// Loading level one: the file read and built, the old scene gone, every script started, the
// three mazes built and carved (their carved walls go at the end of the first frame, not here).
void BM_LoadFirstScene(benchmark::State& state) { loadLevel(state, "FirstScene"); }
BENCHMARK(BM_LoadFirstScene)->Unit(benchmark::kMillisecond);

// Loading level two: its six thousand coins and the props of its worlds.
void BM_LoadSecondScene(benchmark::State& state) { loadLevel(state, "SecondScene"); }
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
    stepFrames(state, *engine, "level one");
    resetGameState();
}
BENCHMARK(BM_LevelOneFrame)->Unit(benchmark::kMicrosecond);

// The process's peak resident memory in MB since the last resetPeakMemory(), where the system
// can reset it; else since the process began.
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}
double peakMemoryMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A thirty-minute autoplay run: the bot plays from the consent screen through both levels to the
// ending, then frames run on until thirty minutes have passed. Reports the run's own peak
// resident memory (the benchmarks before it load level two over and over, two at a time).
void BM_AutoplayThirtyMinutesPeakMemory(benchmark::State& state) {
    constexpr double kRun = 30 * 60;
    resetGameState();
    const bool own = resetPeakMemory();
    for (auto _ : state) {
        resetGameState();
        auto engine = gameEngine();
        AutoplayResult r = runAutoplay(*engine, kRun, true);
        for (double t = r.frameSeconds; t < kRun; t += 1.0 / 60.0) engine->step();
        state.counters["arrived"] = r.arrived ? 1 : 0;
        state.counters["finished"] = r.finished ? 1 : 0;
        state.counters["level_one_game_s"] = r.levelOneSeconds;
        state.counters["game_s"] = r.gameSeconds;
    }
    const double mb = peakMemoryMB();
    state.counters["peak_MB"] = mb;
    // Where the mark cannot be reset the figure is the whole process's, never less than the run's.
    state.counters["peak_since_process_start"] = own ? 0 : 1;
    bench::checkGoal(state, "thirty minutes of play", "peak memory under 120 MB", mb < 120);
    resetGameState();
}
BENCHMARK(BM_AutoplayThirtyMinutesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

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
    stepFrames(state, *engine, "level two, the hero walking through the coins", 10);
    state.counters["coins"] = static_cast<double>(before);
    state.counters["coins_taken"] = static_cast<double>(before - world::findAllWithTag("coin").size());
    resetGameState();
}
BENCHMARK(BM_LevelTwoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
