#pragma once
// The one way the engine calls script handlers: every enabled, started script of a live, active
// object, in component order, stopping as soon as a handler destroys or hides the object.
// Frame steps, contacts and triggers, taps and pointer events all go through here, whether they
// come from the frame loop, the physics module, the desktop window or a scenario step.
#include "platform/Script.h"

namespace gold {

class Collider;
class ObjectStore;

namespace dispatch {

// Calls `handler(script)` for each script of `object` under the rule above. By index: a handler
// may add components (they are not started yet, so they are skipped) but none is ever removed.
template <class F>
void toScripts(SceneObject& object, F&& handler) {
    if (!object.activeInTree()) return;
    ObjectRef self(&object);
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Script* s = object.components()[i]->asScript();
        if (!s || !s->enabled() || !s->started()) continue;
        handler(*s);
        if (!self || !object.activeInTree()) return;
    }
}

// One per-frame step (update, physicsStep, afterUpdate) of every script in the store but those
// whose class leaves it empty (`idle`, the step's kIdle bit).
void frameStep(ObjectStore& objects, void (Script::*step)(), std::uint8_t idle);

enum class ContactKind { Begin, End, Trigger };

// One contact to the scripts of `target`: `contact.other` is the other side and
// `contact.collider` its collider that touches. A handler may end the other side: those after it
// see no collider.
void contact(SceneObject& target, const Contact& contact, ContactKind kind);

// The collider of `object` that meets another when no physics says which: for a trigger entry
// its enabled trigger, else its first enabled solid collider, else its first collider.
Collider* touchingCollider(SceneObject& object, ContactKind kind);

// Both sides hear of each other, as after a physics step: `a`'s scripts first, then `b`'s unless
// a handler ended either side. For a trigger entry `a` is the trigger.
void meet(SceneObject& a, SceneObject& b, ContactKind kind);

// Reaches the scripts only while the object has an enabled collider, as a finger would.
void tap(SceneObject& object);
void pointerDown(SceneObject& object, const PointerEvent& event);
void pointerUp(SceneObject& object, const PointerEvent& event);

}  // namespace dispatch
}  // namespace gold
