// The controls panel, opened from the options panel: a key for each action (press its button,
// then the key; Escape keeps the old one) and the touch joystick's size and place.
#include <algorithm>
#include <cmath>

#include "engine/ui/DesktopOverlays.h"
#include "engine/ui/KeyBindings.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
constexpr Color kGold{1, 0.85f, 0.3f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Rounds to the nearest whole percent, so a float held slightly below 0.35 still reads 35 %.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }
}  // namespace

// Runs once from the constructor and leaves the panel hidden. The value texts and key buttons are
// kept as pointers, because refreshControls writes their words later.
void DesktopOverlays::buildControls() {
    controlsPanel_ = &object("Overlay/Controls", nullptr);
    SceneObject& blocker = object("Overlay/Controls/Blocker", controlsPanel_);
    auto& r = blocker.add<WidgetRect>();
    r.stretch = {1, 1};
    // Clear but covering the screen, it keeps pointers from the widgets below the panel.
    blocker.add<PictureWidget>().color = {0, 0, 0, 0};
    panel(*controlsPanel_, "Overlay/Controls/Panel", {{0, 0}, {1040, 580}}, false);
    text(*controlsPanel_, "Overlay/Controls/Title", {{0, 245}, {600, 50}}, 38, kGold).text = "Controls";
    float y = 180;
    for (const KeyAction& a : keyActions()) {
        const std::string name = std::string("Overlay/Controls/") + a.label;
        text(*controlsPanel_, name, {{-330, y}, {320, 46}}, 24, kWhite).text = a.label;
        const std::string action = a.name;
        Button& key = button(*controlsPanel_, name + "/Key", {{-70, y}, {180, 46}}, [this, action] {
            // A second press on the same button stops waiting for a key; a press on another moves
            // the wait there.
            binding_ = binding_ == action ? "" : action;
            refresh();
        });
        keyButtons_.push_back({action, &key});
        y -= 56;
    }
    // The joystick: each value stepped within its range.
    auto stepper = [&](float row, const std::string& what, float DesktopOptions::*v, std::pair<float, float> range,
                       float by) -> TextWidget& {
        const std::string name = "Overlay/Controls/" + what;
        text(*controlsPanel_, name, {{260, row + 30}, {400, 40}}, 24, kWhite).text = what;
        // Each handler copies the member pointer, range and step, since stepper's own arguments
        // are gone by the time a button is pressed.
        auto change = [this, v, range](float d) {
            return [this, v, range, d] {
                // Rounding to hundredths stops small float errors from adding up. From 0.15, two
                // steps of 0.05 down give 0.10 and then 0.05, clamped to 0.08; the next step up
                // gives 0.13.
                options_.*v = std::clamp(std::round((options_.*v + d) * 100) / 100, range.first, range.second);
                changed_();
                refresh();
            };
        };
        button(*controlsPanel_, name + "/Less", {{170, row - 12}, {60, 44}}, change(-by)).label = "-";
        button(*controlsPanel_, name + "/More", {{350, row - 12}, {60, 44}}, change(by)).label = "+";
        return text(*controlsPanel_, name + "/Value", {{260, row - 12}, {110, 44}}, 24, kWhite);
    };
    joystickSize_ = &stepper(170, "Joystick size", &DesktopOptions::joystickSize, kJoystickSizes, 0.1f);
    joystickX_ = &stepper(70, "Joystick from the left", &DesktopOptions::joystickX, kJoystickXs, 0.05f);
    joystickY_ = &stepper(-30, "Joystick from the bottom", &DesktopOptions::joystickY, kJoystickYs, 0.05f);
    Button& back = button(*controlsPanel_, "Overlay/Controls/Back", {{0, -245}, {220, 56}}, [this] {
        // optionsOpen_ stays set, so the options panel comes back.
        controlsOpen_ = false;
        binding_.clear();
        refresh();
    });
    back.label = "Back";
    // This role lets DesktopControls::back press the button on Escape.
    back.role = "close";
    controlsPanel_->setActive(false);
}

void DesktopOverlays::refreshControls() {
    controlsPanel_->setActive(optionsOpen_ && controlsOpen_ && !adShowing_);
    for (auto& [action, b] : keyButtons_) b->label = action == binding_ ? "Press a key" : keyLabel(options_.keys[action]);
    joystickSize_->text = percent(options_.joystickSize);
    joystickX_->text = percent(options_.joystickX);
    joystickY_->text = percent(options_.joystickY);
}

// While a button waits, any key ends the wait and counts as taken, even one that cannot be bound.
// Only a valid key name other than escape changes the binding.
bool DesktopOverlays::takeKey(const std::string& name) {
    if (binding_.empty() || !controlsOpen_ || !optionsOpen_) return false;
    if (name != "escape" && isKeyName(name)) {
        rebind(options_.keys, binding_, name);
        changed_();
    }
    binding_.clear();
    refresh();
    return true;
}

}  // namespace gold
