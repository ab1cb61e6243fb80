#include "game/GameRegistry.h"
#include "game/world/ApplyForceOnEnter.h"
#include "game/world/CheckTriggerEnter.h"
#include "game/world/ForceAgainst.h"
#include "game/world/PositionClass.h"
#include "game/world/Sageman.h"
#include "game/world/SphereEffect.h"
#include "game/world/UnCheckIsKinematicOnEnter.h"
#include "game/core/StateBinding.h"
#include "platform/Registry.h"

namespace gold {

void registerWorldScripts(Registry& r) {
    r.add<PositionClass>("PositionClass").op("restition", &PositionClass::restition);
    r.add<UnCheckIsKinematicOnEnter>("UnCheckIsKinematicOnEnter")
        .field("_targetRigidbody", &UnCheckIsKinematicOnEnter::_targetRigidbody);
    r.add<ApplyForceOnEnter>("ApplyForceOnEnter").field("_force", &ApplyForceOnEnter::_force);
    r.add<CheckTriggerEnter>("CheckTriggerEnter");
    GOLD_STATE(r, CheckTriggerEnter, enter);
    r.add<ForceAgainst>("ForceAgainst").field("thrust", &ForceAgainst::thrust);
    r.add<SphereEffect>("SphereEffect");
    r.add<Sageman>("Sageman");
}

}  // namespace gold
