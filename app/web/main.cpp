// The game in the browser: the desktop's window module over a canvas, stepped once per animation
// frame. The page's pre-run has loaded the player's files from IndexedDB before this runs.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "app/web/TestHook.h"
#include "engine/DataFolder.h"
#include "engine/desktop/install_desktop.h"
#include "engine/web/WebDevice.h"
#include "platform/Log.h"

extern "C" void gold_web_keep_audio();  // web/library.js

namespace {

struct WebGame {
    std::unique_ptr<gold::Engine> engine;
    gold::DesktopModule* desktop = nullptr;
    std::shared_ptr<gold::CaptureSink> capture;
    std::unique_ptr<gold::Autoplay> bot;  // the test build's ?bot=1: the bot at the controls
    double last = -1;
    int cssWidth = 0, cssHeight = 0;
};
WebGame g_game;

#ifdef GOLDROAD_WEB_TEST_HOOK
// A page parameter, or "" when it is not given.
EM_JS(char*, web_page_param, (const char* name), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
std::string pageParam(const char* name) {
    char* p = web_page_param(name);
    std::string v = p;
    std::free(p);
    return v;
}
#endif
EM_JS(void, web_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// The canvas follows the page's size; SDL gives it the device's pixels behind the CSS ones.
void followCanvasSize(WebGame& g) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    const int cw = static_cast<int>(w), ch = static_cast<int>(h);
    if (cw <= 0 || ch <= 0 || (cw == g.cssWidth && ch == g.cssHeight)) return;
    g.cssWidth = cw;
    g.cssHeight = ch;
    SDL_SetWindowSize(g.desktop->window().sdl(), cw, ch);
}

void frame(void*) {
    WebGame& g = g_game;
    followCanvasSize(g);
    const double now = emscripten_get_now() / 1000.0;
    // A tab in the background gets no frames; coming back is not caught up in one go.
    const double dt = g.last < 0 ? g.engine->config().frameTime : std::min(now - g.last, 0.1);
    g.last = now;
    const bool first = g.engine->time().frameCount() == 0;
    if (g.bot) g.bot->beforeFrame();
    g.engine->step(dt);
    if (first) web_first_frame();
}

}  // namespace

int main() {
    gold_web_keep_audio();
    const std::filesystem::path home = "/home/web_user";
    gold::installWebStorage(home);
#ifdef GOLDROAD_WEB_TEST_HOOK
    if (pageParam("mode") == "checks") {
        // A page for the browser test's whole-game checks (bot runs, scenarios): no window game.
        gold::installTestHook(nullptr, nullptr);
        return 0;
    }
#endif
    try {
        gold::DataFolder folder = gold::DataFolder::open(gold::defaultDataDir());
        gold::GameOptions o;
        o.dataDir = folder.path();
        o.headless = false;
        o.realtime = true;
        g_game.capture = std::make_shared<gold::CaptureSink>();
        o.logSinks = {gold::makeConsoleSink(), g_game.capture};
        g_game.engine = gold::makeGameEngine(o);
        gold::DesktopConfig config = gold::defaultDesktopConfig(*g_game.engine);
        double w = 0, h = 0;
        emscripten_get_element_css_size("#canvas", &w, &h);
        config.window.width = w > 0 ? static_cast<int>(w) : 844;
        config.window.height = h > 0 ? static_cast<int>(h) : 390;
        config.window.fullscreen = false;  // the page asks for full screen on the first tap
        g_game.desktop = &gold::installDesktop(*g_game.engine, std::move(config));
        static gold::DataFolder keep = std::move(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        EM_ASM({ if (Module.onStartFailed) Module.onStartFailed(UTF8ToString($0)); }, e.what());
        return 2;
    }
#ifdef GOLDROAD_WEB_TEST_HOOK
    gold::installTestHook(g_game.engine.get(), g_game.capture.get());
#endif
    std::string start;
#ifdef GOLDROAD_WEB_TEST_HOOK
    start = pageParam("scene");  // a scene of its own, as --scene on the desktop
    if (pageParam("bot") == "1") g_game.bot = std::make_unique<gold::Autoplay>(*g_game.engine);
#endif
    if (start.empty()) g_game.engine->load(0);
    else g_game.engine->load(start);
    emscripten_set_main_loop_arg(&frame, nullptr, 0, false);
    return 0;
}
