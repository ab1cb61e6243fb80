#include "game/world/ApplyForceOnEnter.h"

#include "platform/Physics.h"

namespace gold {

void ApplyForceOnEnter::onTriggerEnter(const Contact& other) {
    SceneObject* o = other.other.get();
    if (RigidBody* body = o ? o->get<RigidBody>() : nullptr) body->addForce(_force, ForceMode::Force);
}

}  // namespace gold
