/*
 * Answers text queries from the page with JSON. A call of Module.goldTest reaches gold_test_query,
 * which hands the text to answer(), and the reply is parsed again on the page. The engine and log
 * sink given to installTestHook are kept as bare pointers and read by later queries, so both must
 * outlive them. With an engine, queries read the running game; without one, the bot: and run:
 * queries can start whole runs.
 */
#include "app/web/TestHook.h"

#ifdef GOLDROAD_WEB_TEST_HOOK
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/RunHash.h"
#include "engine/Engine.h"
#include "engine/desktop/DesktopModule.h"
#include "engine/ui/WidgetLayout.h"
#include "engine/web/WebDevice.h"
#include "game/core/Statics.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace gold {

namespace {
Engine* g_engine = nullptr;
CaptureSink* g_capture = nullptr;
// Holds the text of the latest reply, since gold_test_query returns a pointer into it; the next
// query overwrites it.
std::string g_answer;

nlohmann::json state() {
    nlohmann::json j;
    j["synced"] = webStorageSynced();
    // With no engine the reply carries synced alone.
    if (!g_engine) return j;
    j["scene"] = g_engine->current();
    j["frame"] = g_engine->time().frameCount();
    j["timeScale"] = g_engine->time().timeScale();
    j["state"] = runStateText(*g_engine);
    j["hash"] = runHash(*g_engine);
    return j;
}

// The widgets on screen, last drawn last, with their rects in the page's CSS pixels.
nlohmann::json widgets() {
    nlohmann::json list = nlohmann::json::array();
    auto* desktop = g_engine->module<DesktopModule>();
    if (!desktop) return list;
    const Vec2 screen = g_engine->input().screenSize();
    for (SceneObject* o : widgetsInDrawOrder(*g_engine)) {
        const UiRect r = widgetRect(*o, screen);
        // The flip puts r.min at the lower edge on the page, so min and abs rebuild a top-left
        // corner and a positive size: corners at y 700 and 650 give y 650 and h 50.
        const Vec2 a = desktop->toWindow(r.min), b = desktop->toWindow(r.max);
        // UI y grows upwards, the page's downwards.
        list.push_back({{"name", o->name()}, {"x", std::min(a.x, b.x)}, {"y", std::min(a.y, b.y)},
                        {"w", std::abs(b.x - a.x)}, {"h", std::abs(b.y - a.y)}});
    }
    return list;
}

nlohmann::json logLines(std::size_t from) {
    nlohmann::json lines = nlohmann::json::array();
    if (g_capture)
        for (std::size_t i = from; i < g_capture->lines.size(); ++i) lines.push_back(g_capture->lines[i].text);
    return {{"lines", lines}, {"next", g_capture ? g_capture->lines.size() : 0}};
}

// The kept determinism run: the bot from the consent screen into level two, then five seconds.
nlohmann::json botRun(const std::string& seed) {
    // Some game state lives outside the engine, so it is reset for the hash not to depend on an
    // earlier run.
    resetGameState();
    GameOptions o;
    o.dataDir = "/tmp/bot-run-" + seed;
    o.settingsFile = "/game/tests/determinism/fixed_outcomes.toml";
    o.seed = std::stoull(seed);
    o.headless = true;
    auto engine = makeGameEngine(o);
    const double started = emscripten_get_now();
    AutoplayResult r = runAutoplay(*engine, 900);
    for (int i = 0; i < 300; ++i) engine->step();
    return {{"arrived", r.arrived}, {"hash", runHash(*engine)}, {"text", runStateText(*engine)},
            {"ms", emscripten_get_now() - started}};
}

// A command line of the game, as in a terminal: its exit code (its output goes to the console).
nlohmann::json commandLine(const std::vector<std::string>& args) {
    std::vector<std::string> all{"goldroad"};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer into the strings of all, so that vector must be complete before they are
    // taken.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    resetGameState();
    const int code = runGoldroad(static_cast<int>(argv.size()), argv.data(), nullptr);
    return {{"code", code}};
}

nlohmann::json answer(const std::string& q) {
    auto arg = [&](const std::string& prefix) { return q.substr(prefix.size()); };
    if (q == "state") return state();
    if (q.rfind("log:", 0) == 0) return logLines(std::stoul(arg("log:")));
    if (q == "widgets" && g_engine) return widgets();
    if (q == "prefsText" && g_engine) {
        std::ifstream in(prefs().file(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    if (q.rfind("pref:", 0) == 0 && g_engine) {
        const std::string key = arg("pref:");
        // A missing key gives null, which the page can tell from a stored 0.
        return prefs().hasKey(key) ? nlohmann::json(prefs().getInt(key)) : nlohmann::json(nullptr);
    }
    // The runs below reset the shared game state, which would pull it from under a running game,
    // so a page with an engine stops here, for unknown queries too.
    if (g_engine) return {{"error", "whole-game checks run on the checks page only"}};
    if (q.rfind("bot:", 0) == 0) return botRun(arg("bot:"));
    if (q.rfind("run:", 0) == 0) return commandLine(nlohmann::json::parse(arg("run:")).get<std::vector<std::string>>());
    return {{"error", "unknown query " + q}};
}
}  // namespace

void installTestHook(Engine* engine, CaptureSink* capture) {
    g_engine = engine;
    g_capture = capture;
    // The pointers are set first and goldTest before onTestHook, so the page may query from within
    // that callback.
    EM_ASM({
        Module.goldTest = (q) => JSON.parse(UTF8ToString(Module.ccall("gold_test_query", "number", ["string"], [q])));
        if (Module.onTestHook) Module.onTestHook();
    });
}

}  // namespace gold

extern "C" EMSCRIPTEN_KEEPALIVE const char* gold_test_query(const char* query) {
    // Standard exceptions, such as std::stoul on a bad number, become an error reply instead of
    // leaving through the C interface.
    try {
        gold::g_answer = gold::answer(query).dump();
    } catch (const std::exception& e) {
        gold::g_answer = nlohmann::json{{"error", e.what()}}.dump();
    }
    return gold::g_answer.c_str();
}
#else
namespace gold {
void installTestHook(Engine*, CaptureSink*) {}
}  // namespace gold
#endif
