/*
 * Maps named axes and buttons to keys and analog inputs, so game code asks for "Jump" rather than
 * a key. The constructor sets default bindings, setAxis and setButton replace or add them, and the
 * query methods look a binding up by name and read the current input state. An unknown name reads
 * as 0 or false and is logged once.
 */
#include "platform/InputLayer.h"

#include <algorithm>

#include "platform/Input.h"
#include "platform/Log.h"

namespace gold {

InputLayer::InputLayer() {
    axes_.push_back({"Horizontal", {"a", "left", "pad_left"}, {"d", "right", "pad_right"}, {"pad_leftx"}});
    axes_.push_back({"Vertical", {"s", "down", "pad_down"}, {"w", "up", "pad_up"}, {"pad_lefty"}});
    axes_.push_back({"Orbit", {"q"}, {"e"}, {"pad_rightx"}});
    buttons_.push_back({"Jump", {"space", "pad_a"}});
}

InputLayer& inputLayer() {
    static InputLayer layer;
    return layer;
}

// Replaces the whole binding of that name, so keys the new one does not list stop working.
void InputLayer::setAxis(Axis a) {
    for (auto& x : axes_)
        if (x.name == a.name) {
            x = std::move(a);
            return;
        }
    axes_.push_back(std::move(a));
}

void InputLayer::setButton(ButtonBinding b) {
    for (auto& x : buttons_)
        if (x.name == b.name) {
            x = std::move(b);
            return;
        }
    buttons_.push_back(std::move(b));
}

const InputLayer::Axis* InputLayer::findAxis(const std::string& name) const {
    for (auto& a : axes_)
        if (a.name == name) return &a;
    unknown("axis", name);
    return nullptr;
}

const InputLayer::ButtonBinding* InputLayer::findButton(const std::string& name) const {
    for (auto& b : buttons_)
        if (b.name == name) return &b;
    unknown("button", name);
    return nullptr;
}

// Looks up quietly, where findAxis logs an unknown name. The pointer may dangle once setAxis adds
// an axis, since the vector can move.
const InputLayer::Axis* InputLayer::axisBinding(const std::string& name) const {
    for (auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const InputLayer::ButtonBinding* InputLayer::buttonBinding(const std::string& name) const {
    for (auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

// The kind is part of the key, so an axis and a button with the same unknown name are each
// reported once.
void InputLayer::unknown(const std::string& what, const std::string& name) const {
    std::string key = what + ":" + name;
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    logger().error("Input " + what + " \"" + name + "\" is not set up");
}

// Keys win over analog input. Each side counts once however many of its keys are held, so "a" with
// "left" is still -1.
float InputLayer::axis(const std::string& name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0;
    float v = 0;
    for (auto& k : a->negative)
        if (input().key(k)) {
            v -= 1;
            break;
        }
    for (auto& k : a->positive)
        if (input().key(k)) {
            v += 1;
            break;
        }
    // Opposite keys cancel to 0 and fall through to the analog inputs, where the first one that is
    // not 0 decides, clamped to -1..1.
    if (v != 0) return v;
    for (auto& c : a->analog)
        if (float x = input().analog(c); x != 0) return std::clamp(x, -1.0f, 1.0f);
    return 0;
}

bool InputLayer::button(const std::string& name) const {
    const ButtonBinding* b = findButton(name);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [](const std::string& k) { return input().key(k); });
}

bool InputLayer::buttonDown(const std::string& name) const {
    const ButtonBinding* b = findButton(name);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [](const std::string& k) { return input().keyPressKept(k); });
}

bool InputLayer::buttonUp(const std::string& name) const {
    const ButtonBinding* b = findButton(name);
    return b && std::any_of(b->keys.begin(), b->keys.end(), [](const std::string& k) { return input().keyUp(k); });
}

}  // namespace gold
