/*
 * Turns a pointer's place on the screen, or a direct hold() call, into the deflection kept in
 * input_. Pointer events and update() go through follow(), which measures from the widget's centre
 * in units of its radius, while hold() hands over its vector as it is. Both end in
 * setDeflection(). hold() and release() pass a journal gate first and change nothing when it drops
 * the call.
 */
#include "platform/Joystick.h"

#include <algorithm>

#include "engine/replay/Journal.h"
#include "platform/Input.h"
#include "platform/Widgets.h"

namespace gold {

Vec2 Joystick::centre() const {
    const Vec2 screen = input().screenSize();
    const auto* r = object().get<WidgetRect>();
    if (!r) return screen * 0.5f;
    return Vec2{r->anchor.x * screen.x, r->anchor.y * screen.y} + r->offset;
}

float Joystick::radius() const {
    const auto* r = object().get<WidgetRect>();
    float side = r ? std::min(r->size.x, r->size.y) : 200.0f;
    // At least 1, because follow() divides by it.
    return std::max(side * 0.5f, 1.0f);
}

Vec2 Joystick::handlePosition() const { return centre() + input_ * (radius() * handleRange); }

void Joystick::onPointerDown(const PointerEvent& e) {
    held_ = true;
    followsPointer_ = true;
    pointerId_ = e.pointerId;
    follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent&) { release(); }

void Joystick::update() {
    if (!followsPointer_) return;
    // With neither a touch nor the left button down, the last deflection stays until release().
    if (const Touch* t = input().touch(pointerId_)) follow(t->position);
    else if (input().mouseButton(0)) follow(input().mousePosition());
}

void Joystick::hold(Vec2 deflection) {
    JournalGate gate(JournalKind::Hold, &object(), [&] { return nlohmann::json{{"deflection", {deflection.x, deflection.y}}}; });
    if (gate.dropped()) return;
    held_ = true;
    // Otherwise the next update() could overwrite the held deflection with the pointer's.
    followsPointer_ = false;
    setDeflection(deflection);
}

void Joystick::release() {
    JournalGate gate(JournalKind::Release, &object());
    if (gate.dropped()) return;
    held_ = false;
    followsPointer_ = false;
    input_ = {};
}

void Joystick::follow(Vec2 screenPosition) { setDeflection((screenPosition - centre()) * (1.0f / radius())); }

void Joystick::setDeflection(Vec2 raw) {
    // The unused axis goes before the length is taken: a horizontal stick given (0.6, 5) keeps 0.6
    // instead of being scaled down for the 5. With both axes, (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    if (axes == Axes::Horizontal) raw.y = 0;
    if (axes == Axes::Vertical) raw.x = 0;
    const float length = raw.length();
    if (length <= deadZone || length == 0) input_ = {};
    else if (length > 1) input_ = raw * (1.0f / length);
    else input_ = raw;
}

bool Joystick::parseAxes(const std::string& text, Axes& out) {
    if (text == "both") out = Axes::Both;
    else if (text == "horizontal") out = Axes::Horizontal;
    else if (text == "vertical") out = Axes::Vertical;
    else return false;
    return true;
}

}  // namespace gold
