/*
 * Judges a headless run from two sides: its log and its live engine. ErrorWatch keeps the first
 * error line that no input excused until it is taken. MonkeyChecks::check tests the state ranges
 * first, then the time scale, then how long the clock has stood still, and returns the first rule
 * found broken. Its counters carry over between calls, so it has to run once per frame.
 * wayBackShown and the button list in the failure message share whyNot, so verdict and message
 * agree.
 */
#include "app/monkey/MonkeyChecks.h"

#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

void ErrorWatch::write(const LogLine& line) {
    if (line.level != LogLevel::Error) return;
    auto it = excused_.find(line.text);
    // Each excuse covers one line: after two excuses for a text, a third error with it counts. The
    // context is not part of the match.
    if (it != excused_.end() && it->second > 0) {
        --it->second;
        return;
    }
    if (!first_) first_ = line.text + (line.context.empty() ? "" : " (" + line.context + ")");
}

std::optional<std::string> ErrorWatch::takeUnexcused() {
    auto f = std::move(first_);
    // A moved-from optional still holds a value, so without the reset the next call would report
    // an error again.
    first_.reset();
    return f;
}

namespace {

// Whole-number game-state fields and the range they must stay in.
struct Bounded {
    const char* field;
    double low, high;
    const char* invariant;
};
// Finite, so a field that reads as infinity still breaks its range.
constexpr double kNoLimit = 1e300;
constexpr Bounded kBounded[] = {
    {"EarnCoin.score", 0, kNoLimit, "coins never below 0"},
    {"StartLevel1.coins", 0, kNoLimit, "coins never below 0"},
    {"StartLevel2.coins", 0, kNoLimit, "coins never below 0"},
    {"StartLevel1.a", 0, 3, "lives 0 to 3"},
    {"StartLevel2.a", 0, 3, "lives 0 to 3"},
};

// Why the button can't be pressed now; empty when it can.
std::string whyNot(const Button& b) {
    if (!b.object().activeInTree()) return "hidden";
    if (!b.interactable) return "not interactable";
    if (!b.enabled()) return "switched off";
    // An empty target name means the button's own object.
    SceneObject* target = b.targetObject.empty() ? &b.object() : world::findAny(b.targetObject).get();
    if (!target) return "no object \"" + b.targetObject + "\"";
    // The first component of the target script's type decides, whether or not it has the
    // operation.
    for (auto& c : target->components())
        if (c->type() && c->type()->name == b.targetScript)
            return c->type()->operations.count(b.operation) ? "" : "no operation " + b.operation;
    return "no script " + b.targetScript;
}

bool canPress(const Button& b) { return whyNot(b).empty(); }

// The scene's buttons, hidden ones too, with why each can't be pressed.
std::string buttonsOnScreen(Engine& engine) {
    std::string out;
    engine.objects().forEach([&](SceneObject& o) {
        for (Button* b : o.getAll<Button>()) out += (out.empty() ? "" : ", ") + o.name() + " (" + whyNot(*b) + ")";
    });
    return out.empty() ? "the scene has no buttons" : "buttons: " + out;
}

}  // namespace

bool wayBackShown(Engine& engine) {
    if (auto* d = engine.module<DeviceServices>())
        if (d->primary().showingCount() > 0 || d->fallback().showing()) return true;
    bool found = false;
    engine.objects().forEach([&](SceneObject& o) {
        if (found || !o.activeInTree()) return;
        for (Button* b : o.getAll<Button>()) found = found || canPress(*b);
    });
    return found;
}

std::optional<Broken> MonkeyChecks::check(Engine& engine) {
    const Registry& registry = engine.registry();
    for (const Bounded& b : kBounded) {
        const StateField* f = registry.findState(b.field);
        if (!f) continue;  // a game without that class
        const std::string text = f->get();
        const double v = std::strtod(text.c_str(), nullptr);
        // Written as a negation so that NaN fails too.
        if (!(v >= b.low && v <= b.high)) return Broken{b.invariant, std::string(b.field) + " is " + text};
    }

    const float scale = engine.time().timeScale();
    if (scale != 0.0f && scale != 1.0f)
        return Broken{"the time scale 0 or 1", "the time scale is " + std::to_string(scale)};
    if (scale != 0.0f) {
        reset();
        return std::nullopt;
    }
    ++stopped_;
    // stopped_ keeps counting while a button or ad is shown, but noWayBack_ starts over. With a
    // grace of 300 frames, the 301st in a row without a way back breaks the run.
    noWayBack_ = wayBackShown(engine) ? 0 : noWayBack_ + 1;
    if (noWayBack_ > grace_)
        return Broken{"no scene stuck with time stopped",
                      "time has stood still for " + std::to_string(noWayBack_) + " frames with no button that can be pressed; " +
                          buttonsOnScreen(engine)};
    // Catches a scene whose buttons can be pressed but don't get the clock going.
    if (stopped_ > stoppedLimit_)
        return Broken{"no scene stuck with time stopped",
                      "time has stood still for " + std::to_string(stopped_) + " frames although buttons were pressed"};
    return std::nullopt;
}

}  // namespace gold
