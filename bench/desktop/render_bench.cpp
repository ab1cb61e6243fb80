// Frames of the desktop build in an offscreen window at 1280 x 720 on llvmpipe with two render
// threads (unless the environment says otherwise): the whole frame (scripts, physics, 3D view,
// widgets) waited for to the end, with its median, the draw calls it takes and the objects in view.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "app/GameSetup.h"
#include "bench/support/Goal.h"
#include "platform/World.h"
#include "engine/desktop/install_desktop.h"

namespace gold {
namespace {

// `at`: where the hero stands (a place on the bot's way), else where the scene puts him.
// `againstBare`: every other frame leaves the 3D view out, and the medians of both kinds are
// compared (in one process, so a busy machine weighs on both alike).
void renderScene(benchmark::State& state, const char* name, const char* scene, const Vec3* at = nullptr,
                 bool againstBare = false) {
    // GOLDROAD_BENCH_PICTURES=DIR: the frame before the measured ones is also kept as DIR/CASE.png,
    // to see what a figure is the cost of.
    const char* pictures = std::getenv("GOLDROAD_BENCH_PICTURES");
    // GOLDROAD_BENCH_OVERLAY=1: every other frame leaves the widgets out instead, and the
    // overlay's cost is the difference of the medians (`overlay_ms`, `overlay_share`).
    const char* overlayEnv = std::getenv("GOLDROAD_BENCH_OVERLAY");
    const bool againstNoOverlay = !againstBare && overlayEnv && std::string(overlayEnv) == "1";
    // GOLDROAD_BENCH_VIEW=0: the 3D view is left out of every frame, to see what the rest of the
    // frame costs (scripts, physics, widgets, present).
    const char* viewEnv = std::getenv("GOLDROAD_BENCH_VIEW");
    const bool noView = viewEnv && std::string(viewEnv) == "0";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    GameOptions o;
    o.headless = false;
    auto engine = makeGameEngine(o);
    DesktopConfig c = defaultDesktopConfig(*engine);
    c.window.hidden = true;
    c.window.vsync = false;
    c.window.width = 1280;
    c.window.height = 720;
    c.optionsFile.clear();
    c.audio = false;
    DesktopModule& desktop = installDesktop(*engine, c);
    engine->load(scene);
    engine->step(1.0 / 60);
    if (at)
        if (SceneObject* hero = world::findWithTag("player").get()) hero->transform().setPosition(*at);
    for (int i = 0; i < 30; ++i) engine->step(1.0 / 60);
    if (pictures && *pictures) {
        desktop.requestScreenshot(std::filesystem::path(pictures) / (std::string(name) + ".png"));
        engine->step(1.0 / 60);
    }
    glFinish();
    // CPU time of the whole process (the render threads too): a figure that a busy machine
    // disturbs less than the wall clock.
    auto cpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    };
    const double cpuStart = cpuMs();
    std::vector<double> ms, bare;
    double cpuWith = 0, cpuWithout = 0;  // the process's CPU time of each kind of frame
    for (auto _ : state) {
        const bool leaveOut = (againstBare || againstNoOverlay) && (ms.size() + bare.size()) % 2 == 1;
        if (againstBare) desktop.setSceneViewShown(!leaveOut);
        else desktop.setWidgetsShown(!leaveOut);
        if (noView) desktop.setSceneViewShown(false);
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        engine->step(1.0 / 60);
        glFinish();
        (leaveOut ? cpuWithout : cpuWith) += cpuMs() - c0;
        (leaveOut ? bare : ms).push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    desktop.setSceneViewShown(true);
    desktop.setWidgetsShown(true);
    std::sort(ms.begin(), ms.end());
    if (againstNoOverlay && !bare.empty() && !ms.empty()) {
        std::sort(bare.begin(), bare.end());
        const double with = ms[ms.size() / 2], without = bare[bare.size() / 2];
        state.counters["no_overlay_median_ms"] = without;
        state.counters["overlay_ms"] = with - without;
        state.counters["overlay_share"] = with > 0 ? (with - without) / with : 0;
        // CPU time is what a busy machine disturbs least.
        const double cw = cpuWith / static_cast<double>(ms.size()), co = cpuWithout / static_cast<double>(bare.size());
        state.counters["overlay_cpu_ms"] = cw - co;
        state.counters["overlay_cpu_share"] = cw > 0 ? (cw - co) / cw : 0;
    }
    if (againstBare && !bare.empty() && !ms.empty()) {
        std::sort(bare.begin(), bare.end());
        state.counters["bare_median_ms"] = bare[bare.size() / 2];
        const double over = ms[ms.size() / 2] / bare[bare.size() / 2];
        state.counters["over_bare"] = over;
        bench::checkGoal(state, name, "within 1.1x of the same frames without the 3D view", over <= 1.1);
    }
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    const std::size_t frames = ms.size() + bare.size();
    state.counters["cpu_ms_per_frame"] = frames == 0 ? 0 : (cpuMs() - cpuStart) / static_cast<double>(frames);
    state.counters["draw_calls"] = desktop.drawCallsLastFrame();
    state.counters["hidden_px"] = static_cast<double>(desktop.hiddenPixelsLastFrame());
    state.counters["objects"] = desktop.sceneStats().objects;
    state.counters["drawn"] = desktop.sceneStats().drawn;
    state.counters["triangles"] = static_cast<double>(desktop.sceneStats().triangles);
    state.counters["shadow_triangles"] = static_cast<double>(desktop.sceneStats().shadowTriangles);
    state.counters["kept_shadow_triangles"] = static_cast<double>(desktop.sceneStats().keptShadowTriangles);
    state.counters["cut"] = desktop.sceneStats().cut;
    // The goals, anywhere on the bot's way: level one under 12 ms a frame, level two under 16 ms.
    const std::string level = scene;
    const double goal = level == "FirstScene" ? 12 : level == "SecondScene" ? 16 : 0;
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    if (goal > 0) bench::checkGoal(state, name, "median under " + std::to_string(static_cast<int>(goal)) + " ms", median < goal);
}

void BM_RenderLevelOne(benchmark::State& state) { renderScene(state, "LevelOne", "FirstScene"); }
void BM_RenderLevelTwo(benchmark::State& state) { renderScene(state, "LevelTwo", "SecondScene"); }
// Further along the bot's way: in maze one, before the finish; in the blue, red and green worlds.
const Vec3 kMazeOne{327.4f, -35.928f, 595.464f}, kBeforeFinish{110.9f, 0, 345}, kBlue{-509.1f, 0, 2193.1f},
    kRed{371.7f, 0.69f, 2259.1f}, kGreen{-185.6f, 1.2f, 1265.6f};
void BM_RenderLevelOneMaze(benchmark::State& state) { renderScene(state, "LevelOneMaze", "FirstScene", &kMazeOne); }
void BM_RenderLevelOneFinish(benchmark::State& state) { renderScene(state, "LevelOneFinish", "FirstScene", &kBeforeFinish); }
void BM_RenderLevelTwoBlue(benchmark::State& state) { renderScene(state, "LevelTwoBlue", "SecondScene", &kBlue); }
void BM_RenderLevelTwoRed(benchmark::State& state) { renderScene(state, "LevelTwoRed", "SecondScene", &kRed); }
void BM_RenderLevelTwoGreen(benchmark::State& state) { renderScene(state, "LevelTwoGreen", "SecondScene", &kGreen); }
void BM_RenderPlayground(benchmark::State& state) { renderScene(state, "Playground", "Playground"); }
void BM_RenderMaze(benchmark::State& state) { renderScene(state, "Maze", "MazeDemo"); }
void BM_RenderConsentScreen(benchmark::State& state) { renderScene(state, "ConsentScreen", "Openloading"); }
// A menu over the world costs what the menu alone does: `over_bare` within 1.1.
void BM_RenderConsentScreenOverBare(benchmark::State& state) {
    renderScene(state, "ConsentScreenOverBare", "Openloading", nullptr, true);
}

BENCHMARK(BM_RenderLevelOne)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelTwo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelOneMaze)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelOneFinish)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelTwoBlue)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelTwoRed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderLevelTwoGreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderPlayground)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderMaze)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RenderConsentScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RenderConsentScreenOverBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace gold
