/*
 * An entering object without a rigid body is passed over, as there is nothing to push.
 */
#include "game/world/ApplyForceOnEnter.h"

#include "platform/Physics.h"

namespace gold {

void ApplyForceOnEnter::onTriggerEnter(const Contact& other) {
    if (auto body = other.other.get<RigidBody>()) body->addForce(_force, ForceMode::Force);
}

}  // namespace gold
