/*
 * Hides the broken barrel at start so that a tap can bring it out.
 */
#include "game/world/Destructible.h"

#include "game/core/Catalog.h"
#include "platform/World.h"

namespace gold {

void Destructible::start() {
    BarrelFacture = world::findWithTag(names::kTagBarrelFracture);
    BarrelFacture.setActive(false);
}

void Destructible::onTapped() {
    // The copy is made first, while the object it is taken from still exists.
    world::instantiate(DestroyBarrel, transform().position(), transform().rotation());
    DestroyBarrel.destroy();
    BarrelFacture.setActive(true);
}

}  // namespace gold
