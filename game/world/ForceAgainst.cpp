/*
 * Pushes once, at start; an object without a rigid body gets nothing.
 */
#include "game/world/ForceAgainst.h"

namespace gold {

void ForceAgainst::start() {
    rb = object().get<RigidBody>();
    if (RigidBody* body = rb.get()) body->addForce({0, 0, thrust}, ForceMode::Impulse);
}

}  // namespace gold
