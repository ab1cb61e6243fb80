/*
 * Looks up the animator and the body once, at start; the contact handler relies on that animator
 * and does nothing without one.
 */
#include "game/world/Sageman.h"

#include "game/core/Catalog.h"

namespace gold {

void Sageman::start() {
    anim = object().get<Animator>();
    m_Rigidbody = object().get<RigidBody>();
    if (RigidBody* body = m_Rigidbody.get()) body->setFreezeRotation(true);
}

void Sageman::onContactBegin(const Contact& other) {
    if (other.otherTag() != names::kTagPlayer) return;
    if (Animator* a = anim.get()) {
        a->play("Yelling");
        a->play("Pointing");
    }
}

}  // namespace gold
