/*
 * Writes the controls hint for the device in use into the TextWidget beside it. Each update builds
 * the sentence again from the current device and the live bindings, so a rebound key or a switch
 * to a gamepad shows at the next update.
 */
#include "platform/ControlsHelp.h"

#include "engine/ui/KeyBindings.h"
#include "platform/Input.h"
#include "platform/InputLayer.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
// The first key bound on one side of an axis (the player's own binding comes first).
std::string key(const char* axis, bool positive) {
    const InputLayer::Axis* a = inputLayer().axisBinding(axis);
    // An unknown axis gives an empty list and so ends as "?", the same as an axis side with no
    // key.
    const auto& keys = a ? (positive ? a->positive : a->negative) : std::vector<std::string>{};
    return keys.empty() ? "?" : keyLabel(keys.front());
}
std::string jumpKey() {
    const InputLayer::ButtonBinding* b = inputLayer().buttonBinding("Jump");
    return b && !b->keys.empty() ? keyLabel(b->keys.front()) : "?";
}
}  // namespace

bool ControlsHelp::parsePart(const std::string& text, Part& out) {
    // The match is exact, and out keeps its old value when the text is neither word.
    if (text == "move") out = Part::Move;
    else if (text == "view") out = Part::View;
    else return false;
    return true;
}

std::string ControlsHelp::describe(Part part) {
    switch (input().device()) {
    case InputDevice::Keyboard:
        if (part == Part::Move)
            return "Walk with " + key("Vertical", true) + " " + key("Horizontal", false) + " " + key("Vertical", false) + " " +
                   key("Horizontal", true) + " or the arrow keys, jump with " + jumpKey() + ".";
        return "Turn the view with " + key("Orbit", false) + " and " + key("Orbit", true) +
               " or a right-button drag; Escape pauses.";
    case InputDevice::Gamepad:
        if (part == Part::Move) return "Walk with the left stick or the D-pad, jump with A.";
        return "Turn the view with the right stick; Start pauses.";
    case InputDevice::Touch: break;
    }
    // Touch leaves the switch to land here, and so would a device value without a case of its own.
    if (part == Part::Move) return "Walk with the joystick on the left, jump with the button on the right.";
    return "Drag on the right half of the screen to turn the view; View shows it from above.";
}

void ControlsHelp::update() {
    auto* t = object().get<TextWidget>();
    if (!t) return;
    std::string now = describe(part);
    // Assigned only on a change, so a steady hint leaves the widget untouched.
    if (t->text != now) t->text = std::move(now);
}

}  // namespace gold
