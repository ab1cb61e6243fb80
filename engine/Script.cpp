/*
 * Reads the tag and name of a contact's other object, with an empty string once that object is
 * gone, and calls a script's operation by name after a delay.
 */
#include "platform/Script.h"

#include "platform/Log.h"
#include "platform/Registry.h"

namespace gold {

const std::string& Contact::otherTag() const {
    static const std::string none;
    SceneObject* o = other.get();
    return o ? o->tag() : none;
}

const std::string& Contact::otherName() const {
    static const std::string none;
    SceneObject* o = other.get();
    return o ? o->name() : none;
}

void Script::invoke(const std::string& operation, float delaySeconds) {
    // The sequence lives on this script's object, so it ends with it.
    auto body = [](Script* self, ObjectRef me, std::string op, float delay) -> Sequence {
        // The lambda captures nothing: its parameters are copied into the coroutine frame, which
        // outlives both the lambda and the caller's string.
        co_await wait(delay);
        if (me && !Registry::call(*self, op))
            logger().error("Trying to call operation " + op + " by name: " + (self->type() ? self->type()->name : "script") +
                           " has no such operation.");
    };
    startSequence(body(this, objectRef(), operation, delaySeconds));
}

}  // namespace gold
