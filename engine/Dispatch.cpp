#include "engine/Dispatch.h"

#include "engine/ObjectStore.h"
#include "engine/replay/Journal.h"
#include "platform/Physics.h"

namespace gold::dispatch {

void frameStep(ObjectStore& objects, void (Script::*step)()) {
    // By index and by value: a step may add scripts (they start next frame) or destroy objects.
    auto& list = objects.scripts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto entry = list[i];
        SceneObject* o = objects.get(entry.object);
        if (o && entry.script->started() && entry.script->enabled() && o->activeInTree()) (entry.script->*step)();
    }
}

void tap(SceneObject& object) {
    JournalGate gate(JournalKind::Tap, &object);
    if (gate.dropped()) return;
    // A finger meets colliders: an object with none switched on is not there to tap.
    bool tappable = false;
    for (Collider* c : object.getAll<Collider>()) tappable = tappable || c->enabled();
    if (tappable) toScripts(object, [](Script& s) { s.onTapped(); });
}
void pointerDown(SceneObject& object, const PointerEvent& event) {
    JournalGate gate(JournalKind::PointerDown, &object,
                     {{"pointer", event.pointerId}, {"at", {event.position.x, event.position.y}}});
    if (gate.dropped()) return;
    toScripts(object, [&](Script& s) { s.onPointerDown(event); });
}
void pointerUp(SceneObject& object, const PointerEvent& event) {
    JournalGate gate(JournalKind::PointerUp, &object,
                     {{"pointer", event.pointerId}, {"at", {event.position.x, event.position.y}}});
    if (gate.dropped()) return;
    toScripts(object, [&](Script& s) { s.onPointerUp(event); });
}

}  // namespace gold::dispatch
