/*
 * Carries frame steps, contacts, taps and pointer events to the scripts of objects. Handlers may
 * destroy or hide objects, their own included, so objects are held by id or weak reference and
 * tested again after script code has run. Taps and pointer events first pass a journal gate, which
 * can drop them before a script hears of them.
 */
#include "engine/Dispatch.h"

#include "engine/ObjectStore.h"
#include "engine/replay/Journal.h"
#include "platform/Physics.h"

namespace gold::dispatch {

void frameStep(ObjectStore& objects, void (Script::*step)(), std::uint8_t idle) {
    // By index and by value: a step may add scripts (they start next frame) or destroy objects.
    auto& list = objects.scripts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto entry = list[i];
        SceneObject* o = objects.get(entry.object);
        // The object is tested before `entry.script` is touched, since the script of a destroyed
        // object may be gone with it. Entries of such objects can stay in the list until the
        // engine compacts it at the end of the frame.
        if (!o || (entry.script->idleSteps() & idle)) continue;
        if (entry.script->started() && entry.script->enabled() && o->activeInTree()) (entry.script->*step)();
    }
}

void contact(SceneObject& target, const Contact& contact, ContactKind kind) {
    Contact c = contact;
    // If the other side is already gone its collider pointer may dangle, so it is not even
    // wrapped. Otherwise the weak reference is read afresh for each script, and turns null once a
    // handler has ended the collider.
    const Ref<Collider> touching = c.other ? Ref<Collider>(c.collider) : Ref<Collider>{};
    toScripts(target, [&](Script& s) {
        c.collider = touching.get();
        switch (kind) {
            case ContactKind::Begin: s.onContactBegin(c); break;
            case ContactKind::End: s.onContactEnd(c); break;
            case ContactKind::Trigger: s.onTriggerEnter(c); break;
        }
    });
}

Collider* touchingCollider(SceneObject& object, ContactKind kind) {
    const auto all = object.getAll<Collider>();
    if (kind == ContactKind::Trigger)
        for (Collider* c : all)
            if (c->enabled() && c->isTrigger()) return c;
    for (Collider* c : all)
        if (c->enabled() && !c->isTrigger()) return c;
    return all.empty() ? nullptr : all.front();
}

void meet(SceneObject& a, SceneObject& b, ContactKind kind) {
    // Handles and both colliders are taken before any handler runs. What `a`'s scripts switch off
    // therefore does not change which collider `b` is told about, and `a` and `b` are not used
    // again until both handles have proved alive.
    ObjectRef ar(&a), br(&b);
    Collider* atA = touchingCollider(a, kind);
    // The one entering a trigger touches it with a solid collider.
    Collider* atB = touchingCollider(b, kind == ContactKind::Trigger ? ContactKind::Begin : kind);
    Contact toA;
    toA.other = br;
    toA.collider = atB;
    contact(a, toA, kind);
    if (!ar || !br) return;
    Contact toB;
    toB.other = ar;
    toB.collider = atA;
    contact(b, toB, kind);
}

void tap(SceneObject& object) {
    // The gate comes before the collider test, so a tap on an object with no enabled collider
    // still passes through the journal.
    JournalGate gate(JournalKind::Tap, &object);
    if (gate.dropped()) return;
    // A finger meets colliders: an object with none switched on is not there to tap.
    bool tappable = false;
    for (Collider* c : object.getAll<Collider>()) tappable = tappable || c->enabled();
    if (tappable) toScripts(object, [](Script& s) { s.onTapped(); });
}
void pointerDown(SceneObject& object, const PointerEvent& event) {
    JournalGate gate(JournalKind::PointerDown, &object,
                     [&] { return nlohmann::json{{"pointer", event.pointerId}, {"at", {event.position.x, event.position.y}}}; });
    if (gate.dropped()) return;
    // Unlike a tap, this asks for no enabled collider.
    toScripts(object, [&](Script& s) { s.onPointerDown(event); });
}
void pointerUp(SceneObject& object, const PointerEvent& event) {
    JournalGate gate(JournalKind::PointerUp, &object,
                     [&] { return nlohmann::json{{"pointer", event.pointerId}, {"at", {event.position.x, event.position.y}}}; });
    if (gate.dropped()) return;
    toScripts(object, [&](Script& s) { s.onPointerUp(event); });
}

}  // namespace gold::dispatch
