/*
 * Follows a pointer from press to release and turns it into a button press or a pair of script
 * events. down asks hitTest what lies under the point and stores a capture under the pointer's id;
 * move updates its position, and up or cancelAll removes it and finishes it. Captures hold an
 * ObjectRef, which is resolved and checked before use because the object may be gone by then.
 * hovered and pressed answer from what updateLooks last stored.
 */
#include "engine/ui/PointerRouter.h"

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
// Through the engine's one dispatcher, as a scenario's pointer steps go.
void deliver(SceneObject& o, const PointerEvent& e, bool down) {
    if (down) dispatch::pointerDown(o, e);
    else dispatch::pointerUp(o, e);
}
}  // namespace

bool PointerRouter::down(int pointerId, Vec2 p) {
    // A second down with an id still held finishes the first press, so a script gets its up before
    // a new down; this may also press a button.
    if (captures_.count(pointerId)) up(pointerId, p);
    Hit hit = hitTest(engine_, p);
    if (hit.kind == HitKind::None) return false;
    // Taken but not captured, so the later up of this pointer finds nothing and returns false.
    if (hit.kind == HitKind::Blocked) return true;
    captures_[pointerId] = {ObjectRef(hit.object), hit.kind == HitKind::Button, p};
    if (hit.kind == HitKind::Scripts) deliver(*hit.object, {pointerId, p}, true);
    return true;
}

void PointerRouter::move(int pointerId, Vec2 p) {
    auto it = captures_.find(pointerId);
    if (it != captures_.end()) it->second.at = p;
}

bool PointerRouter::up(int pointerId, Vec2 p) {
    auto it = captures_.find(pointerId);
    if (it == captures_.end()) return false;
    Capture c = it->second;
    // Removed before anything is delivered: a script or button that calls back into the router
    // then finds this pointer already ended, and the copy in c stays valid.
    captures_.erase(it);
    SceneObject* o = c.object.get();
    if (!o) return false;
    if (!c.button) {
        deliver(*o, {pointerId, p}, false);
        return false;
    }
    // A press counts only when the pointer is let go over the button it went down on.
    Hit hit = hitTest(engine_, p);
    if (hit.object == o && hit.kind == HitKind::Button)
        if (auto* b = o->get<Button>()) return b->press();
    return false;
}

void PointerRouter::cancelAll() {
    // Emptied before the loop, so a script that calls back can't change the map being walked. The
    // clear is needed because a moved-from map has no promised contents.
    auto all = std::move(captures_);
    captures_.clear();
    for (auto& [id, c] : all)
        if (SceneObject* o = c.object.get(); o && !c.button) deliver(*o, {id, c.at}, false);
}

void PointerRouter::updateLooks(Vec2 mouse, bool mouseInside) {
    hovered_ = {};
    if (mouseInside)
        if (Hit hit = hitTest(engine_, mouse); hit.kind == HitKind::Button) hovered_ = ObjectRef(hit.object);
    pressed_.clear();
    // Tested at the pointer's last position, so sliding off a held button drops its pressed look
    // and sliding back restores it.
    for (auto& [id, c] : captures_)
        if (SceneObject* o = c.object.get(); o && c.button && hitTest(engine_, c.at).object == o) pressed_.push_back(c.object);
}

bool PointerRouter::hovered(const SceneObject& button) const { return hovered_.get() == &button; }

bool PointerRouter::pressed(const SceneObject& button) const {
    for (auto& r : pressed_)
        if (r.get() == &button) return true;
    return false;
}

}  // namespace gold
