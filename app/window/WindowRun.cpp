#include "app/window/WindowRun.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/ReplayRun.h"
#include "engine/desktop/install_desktop.h"

namespace gold {

bool displayAvailable() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

int runWindow(const GameOptions& base, const WindowRunOptions& run) {
    GameOptions o = base;
    o.headless = false;
    // Read before the engine starts, as the run begins: a replay of it starts from the same files.
    const RunStart start = recordStart(o, run.startScene, true);
    std::unique_ptr<Engine> engine;
    DesktopModule* desktop = nullptr;
    const bool screenshotRun = !run.screenshot.empty();
    try {
        engine = makeGameEngine(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        return 2;
    }
    bool saveReplayAsked = false;
    try {
        DesktopConfig config = defaultDesktopConfig(*engine);
        config.saveReplay = [&saveReplayAsked] { saveReplayAsked = true; };
        if (screenshotRun) {
            config.window.hidden = true;
            config.window.vsync = false;
            config.window.fullscreen = false;
            config.optionsFile.clear();  // a picture for the README does not depend on the player's options
        }
        desktop = &installDesktop(*engine, std::move(config));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        return kNoWindow;
    }
    // Pages (the privacy policy) open in the desktop's browser, except for a picture run.
    if (auto* a = dynamic_cast<HeadlessApplication*>(&engine->application())) a->useDesktopOpener = !screenshotRun;
    if (o.replay) {
        beginReplay(*engine, *o.replay);
    } else {
        // Every window run keeps its journal, so F9 can save it; --record saves it at the end.
        if (!screenshotRun) startRecording(*engine, start);
        if (run.startScene.empty()) engine->load(0);
        else engine->load(run.startScene);
    }

    if (screenshotRun) {
        // Fixed frames, so the same command gives the same picture.
        const double dt = engine->config().frameTime;
        const int frames = std::max(1, static_cast<int>(std::lround(run.seconds.value_or(1.0) / dt)));
        for (int i = 0; i < frames && !engine->quitRequested(); ++i) {
            if (i == frames - 1) desktop->requestScreenshot(run.screenshot);
            engine->step(dt);
            if (i == 0 && !engine->lastLoadError().empty()) return 2;  // the log has said why
        }
        if (desktop->lastScreenshotError()) {
            std::fprintf(stderr, "goldroad: %s\n", desktop->lastScreenshotError()->c_str());
            return 2;
        }
        return 0;
    }

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = now(), elapsed = 0;
    bool first = true;
    Journal& journal = engine->journal();
    while (!engine->quitRequested() && !journal.replayDone()) {
        double t = now();
        // A long hitch (a dragged window, a breakpoint) is not caught up in one go.
        double dt = first ? engine->config().frameTime : std::min(t - last, 0.1);
        last = t;
        engine->step(dt);
        if (first && !engine->lastLoadError().empty()) return 2;  // the log has said why
        first = false;
        elapsed += dt;
        if (saveReplayAsked) {  // after the frame, so the file ends on a whole one
            saveReplayAsked = false;
            saveRecording(*engine, replayFileFor(o.dataDir));
        }
        if (run.seconds && elapsed >= *run.seconds) break;
        // Vsync paces most displays; this keeps to the target frame rate where it does not.
        int fps = engine->application().targetFrameRate();
        if (int cap = desktop->frameRateCap(); cap > 0 && (fps <= 0 || cap < fps)) fps = cap;
        if (fps > 0) {
            double spare = 1.0 / fps - (now() - t);
            if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
        }
    }
    if (o.replay) {
        if (!journal.replayDone()) {
            std::printf("Replay %s stopped by the player at frame %llu of %zu\n", o.replayName.c_str(),
                        static_cast<unsigned long long>(journal.frame()), o.replay->frames.size());
            return 0;
        }
        return endReplay(*engine, *o.replay, o.replayName);
    }
    if (!o.recordFile.empty() && !saveRecording(*engine, o.recordFile)) return 2;
    return 0;
}

}  // namespace gold
