/*
 * Turns a button press into a call of a named operation on a script of the target object, or of
 * the button's own when no target is named.
 */
#include "platform/Widgets.h"

#include "engine/replay/Journal.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace gold {

bool Button::press() {
    JournalGate gate(JournalKind::Press, &object());
    if (gate.dropped()) return false;
    if (!interactable || !enabled() || !object().activeInTree()) return false;
    SceneObject* target = targetObject.empty() ? &object() : world::findAny(targetObject).get();
    if (!target) return false;
    // The first component of that type decides the result.
    for (auto& c : target->components())
        if (c->type() && c->type()->name == targetScript) return Registry::call(*c, operation);
    return false;
}

}  // namespace gold
