#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "bench/support/Goal.h"
#include "engine/Engine.h"
#include "game/core/Statics.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "game/world/EarnBottles.h"
#include "platform/Joystick.h"
#include "platform/MainCamera.h"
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
// `before` runs ahead of each frame (the player's hand on the stick).
void stepFrames(benchmark::State& state, Engine& engine, const char* level, double cpuGoalUs = 0,
                const std::function<void()>& before = {}) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuMs();
    GOLD_COUNT_FRAMES(true);
    for (auto _ : state) {
        if (before) before();
        engine.step();
    }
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

// Walks the hero round a loop over the start island's coin grids and rings, as a player
// pushing the stick towards the next corner would: a straight push would take him off the
// island into the sea within half a minute, and the frames measured would be of a hero standing
// in the water.
class IslandLoop {
public:
    IslandLoop() : hero_(world::findWithTag("player").get()), camera_(mainCamera()) {
        if (auto joy = world::find("Joystick")) stick_ = joy->get<Joystick>();
        control_ = hero_ ? hero_->get<ThirdPersonUserControl>() : nullptr;
    }
    bool ready() const { return hero_ && camera_ && stick_; }
    void steer() {
        const Vec3 p = hero_->transform().position();
        Vec3 to = kCorners[next_] - Vec3{p.x, 0, p.z};
        if (to.length() < 1.5f) {
            next_ = (next_ + 1) % kCorners.size();
            to = kCorners[next_] - Vec3{p.x, 0, p.z};
        }
        const Vec3 d = to.normalized();
        // Read in the frame the hero's control holds while a push keeps its direction.
        Vec3 f = camera_->transform().forward();
        f = Vec3{f.x, 0, f.z}.normalized();
        if (control_ && control_->m_CamForward.length() > 0.5f) f = control_->m_CamForward;
        stick_->hold(Vec2{d.dot(Vec3{f.z, 0, -f.x}), d.dot(f)});
    }

private:
    // Along the south grid, across the rings, down the west grid: all on the island.
    static constexpr std::array<Vec3, 4> kCorners{Vec3{84, 0, 853}, Vec3{114, 0, 853}, Vec3{98, 0, 870},
                                                  Vec3{84, 0, 886}};
    SceneObject* hero_ = nullptr;
    SceneObject* camera_ = nullptr;
    Joystick* stick_ = nullptr;
    const ThirdPersonUserControl* control_ = nullptr;
    std::size_t next_ = 0;
};

// One headless frame of level two: its thousands of coins, the scripts, physics with the hero
// walking round the island through the coins (the coins it takes are gone for the rest of the run).
void BM_LevelTwoFrame(benchmark::State& state) {
    resetGameState();
    auto engine = gameEngine();
    engine->loadNow("SecondScene");
    engine->step();
    IslandLoop walk;
    if (!walk.ready()) {
        state.SkipWithError("level two has no hero, camera or joystick");
        return;
    }
    for (int i = 0; i < 60; ++i) walk.steer(), engine->step();
    const std::size_t before = world::findAllWithTag("coin").size();
    stepFrames(state, *engine, "level two, the hero walking through the coins", 10, [&] { walk.steer(); });
    state.counters["coins"] = static_cast<double>(before);
    state.counters["coins_taken"] = static_cast<double>(before - world::findAllWithTag("coin").size());
    if (const auto hero = world::findWithTag("player")) state.counters["hero_y"] = hero->transform().position().y;
    resetGameState();
}
BENCHMARK(BM_LevelTwoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
