/*
 * Drives an engine without a window for a set amount of frame time. When game time stops, the loop
 * asks waitingForPlayer for the buttons on screen and logs them.
 */
#include "app/HeadlessRun.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "platform/Widgets.h"

namespace gold {

// Lists buttons of the current scene that are active, enabled and interactable, sorted by parent
// name. Labels "Yes" and "No" on objects A and B under Panel give: Panel: "Yes" (A), "No" (B).
std::string waitingForPlayer(Engine& engine) {
    std::map<std::string, std::vector<std::string>> byPanel;
    auto scene = engine.sceneId();
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != scene || !o.activeInTree()) return;
        auto* b = o.get<Button>();
        if (!b || !b->enabled() || !b->interactable) return;
        std::string shown = b->label.empty() ? "\"" + o.name() + "\"" : "\"" + b->label + "\" (" + o.name() + ")";
        byPanel[o.parent() ? o.parent()->name() : o.name()].push_back(shown);
    });
    std::string text;
    for (auto& [panel, buttons] : byPanel) {
        if (!text.empty()) text += "; ";
        text += panel + ": ";
        for (std::size_t i = 0; i < buttons.size(); ++i) text += (i ? ", " : "") + buttons[i];
    }
    return text;
}

void runHeadless(Engine& engine, double seconds, bool realtime) {
    using Clock = std::chrono::steady_clock;
    const double frame = engine.config().frameTime;
    const auto begin = Clock::now();
    bool announced = false;
    long long frames = 0;
    // The 1e-9 absorbs rounding in the sum, so one second of 1/60 s frames is 60 steps, not 61.
    for (double elapsed = 0; elapsed + 1e-9 < seconds && !engine.quitRequested(); elapsed += frame) {
        engine.step();
        ++frames;
        if (engine.time().timeScale() > 0) {
            // Moving time rearms the message, so each new standstill is told once.
            announced = false;
        } else if (!announced) {
            announced = true;
            std::string buttons = waitingForPlayer(engine);
            if (!buttons.empty())
                logger().info("Waiting for a player: game time stands still until one of these is pressed: " + buttons +
                              ". A headless run cannot press them: run a scenario (--scenario) to answer.");
        }
        // The target counts from the start, so sleep errors do not add up.
        if (realtime)
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(static_cast<double>(frames) * frame)));
    }
}

}  // namespace gold
