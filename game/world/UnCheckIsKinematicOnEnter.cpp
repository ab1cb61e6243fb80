/*
 * Takes the target body out of kinematic mode and, when the stage is 1, also shows the spheres
 * sphereb1 to sphereb5. Without a target nothing happens, spheres included.
 */
#include "game/world/UnCheckIsKinematicOnEnter.h"

#include "game/core/GameState.h"
#include "game/state/FlowState.h"

namespace gold {

void UnCheckIsKinematicOnEnter::onTriggerEnter(const Contact&) {
    RigidBody* target = _targetRigidbody.get();
    if (!target) return;
    target->setKinematic(false);
    // Woken explicitly, so that a sleeping body starts to move too.
    target->wakeUp();
    if (statics<StartLevel1Statics>().stage == 1) afficheSphere();
}

void UnCheckIsKinematicOnEnter::afficheSphere() {
    auto& s = statics<PositionClassStatics>();
    for (ObjectRef* sphere : {&s.sphereb1, &s.sphereb2, &s.sphereb3, &s.sphereb4, &s.sphereb5}) sphere->setActive(true);
}

}  // namespace gold
