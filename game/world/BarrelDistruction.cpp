#include "game/world/BarrelDistruction.h"

#include "game/core/Catalog.h"

namespace gold {

void BarrelDistruction::start() {
    statics<BarrelDistructionStatics>().touch = false;
    BarrelFacture.setActive(false);
}

// Each new touch bursts again and pays again, also while an earlier burst is under way.
void BarrelDistruction::onContactBegin(const Contact& other) {
    if (other.otherTag() != names::kTagPlayer) return;
    statics<BarrelDistructionStatics>().touch = true;
    startSequence(hidecoin());
}

void BarrelDistruction::onContactEnd(const Contact& other) {
    if (other.otherTag() == names::kTagPlayer) statics<BarrelDistructionStatics>().touch = false;
}

Sequence BarrelDistruction::hidecoin() {
    co_await wait(0.5);
    BarrelFacture.setActive(true);
    co_await wait(0.2);
    DestroyBarrel.setActive(false);
}

}  // namespace gold
