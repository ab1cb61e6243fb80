/*
 * Tells the registry the names of the world scripts and the members reachable by name. Each add
 * names a class, with field for its settings and op for a callable method, while the GOLD_STATE
 * lines name values such as touch that are kept in class-level statics. Members that a script
 * fills for itself at start are mostly left out.
 */
#include "game/GameRegistry.h"
#include "game/world/ApplyForceOnEnter.h"
#include "game/world/BarrelDistruction.h"
#include "game/world/Destructible.h"
#include "game/world/CheckTriggerEnter.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"
#include "game/world/ForceAgainst.h"
#include "game/world/PositionClass.h"
#include "game/world/Sageman.h"
#include "game/world/SphereEffect.h"
#include "game/world/UnCheckIsKinematicOnEnter.h"
#include "game/world/timeCount.h"
#include "game/core/StateBinding.h"
#include "platform/Registry.h"

namespace gold {

void registerWorldScripts(Registry& r) {
    r.add<PositionClass>("PositionClass").op("restition", &PositionClass::restition);
    // The class does not look for a target itself, so without this field its volume has no effect.
    r.add<UnCheckIsKinematicOnEnter>("UnCheckIsKinematicOnEnter")
        .field("_targetRigidbody", &UnCheckIsKinematicOnEnter::_targetRigidbody);
    r.add<ApplyForceOnEnter>("ApplyForceOnEnter").field("_force", &ApplyForceOnEnter::_force);
    r.add<CheckTriggerEnter>("CheckTriggerEnter");
    GOLD_STATE(r, CheckTriggerEnter, enter);
    // The body reference rb is not listed because start looks it up on the object.
    r.add<ForceAgainst>("ForceAgainst").field("thrust", &ForceAgainst::thrust);
    r.add<SphereEffect>("SphereEffect");
    r.add<Sageman>("Sageman");
    r.add<EarnCoin>("EarnCoin")
        .field("audioClip2", &EarnCoin::audioClip2)
        .field("audioClip3", &EarnCoin::audioClip3)
        .field("audioClip4", &EarnCoin::audioClip4)
        .field("audioClip5", &EarnCoin::audioClip5);
    r.add<BarrelDistruction>("BarrelDistruction")
        .field("DestroyBarrel", &BarrelDistruction::DestroyBarrel)
        .field("BarrelFacture", &BarrelDistruction::BarrelFacture);
    // Destructible::start replaces BarrelFacture with the object found by tag, so a value set here
    // lasts only until then.
    r.add<Destructible>("Destructible")
        .field("DestroyBarrel", &Destructible::DestroyBarrel)
        .field("BarrelFacture", &Destructible::BarrelFacture);
    r.add<EarnBottles>("EarnBottles").field("audioClip1", &EarnBottles::audioClip1);
    // EarnCoin::start sets the score to 0 and BarrelDistruction::start lowers touch, so values set
    // before those run are lost.
    GOLD_STATE(r, EarnCoin, score);
    GOLD_STATE(r, BarrelDistruction, touch);
    GOLD_STATE(r, EarnBottles, bottle);
    GOLD_STATE(r, EarnBottles, score);
    r.add<timeCount>("timeCount").field("gametimertext", &timeCount::gametimertext);
    GOLD_STATE(r, timeCount, gameTimer);
    GOLD_STATE(r, timeCount, seconds);
    GOLD_STATE(r, timeCount, minutes);
    GOLD_STATE(r, timeCount, hours);
    GOLD_STATE(r, timeCount, getcoins);
    GOLD_STATE(r, timeCount, min);
}

}  // namespace gold
