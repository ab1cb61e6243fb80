/*
 * Picks the splash canvas to show from the level's state; find must run first, since the other
 * methods act on the references it fills.
 */
#include "game/flow/SplashCanvases.h"

#include "game/core/Catalog.h"
#include "platform/World.h"

namespace gold {

void SplashCanvases::find() {
    bt_continue = world::find(names::kButtonContinue);
    buttons = world::find(names::kButtons);
    loading = world::find(names::kLoading);
    loadingover = world::find(names::kLoadingOver);
    bt_continue.setActive(true);
    buttons.setActive(true);
    loading.setActive(false);
    loadingover.setActive(false);

    startcanvas = world::findWithTag(names::kTagCanvasStart);
    lostcanvas = world::findWithTag(names::kTagCanvasLost);
    firelostcanvas = world::findWithTag(names::kTagCanvasLostFire);
    overcanvas = world::findWithTag(names::kTagCanvasOver);
}

// With fresh and both flags false, the canvases stay as the scene has them. With both flags true,
// the over canvas replaces the lost one and both flags end false.
void SplashCanvases::arrive(bool fresh, bool& lost, bool& over) {
    if (fresh) showOnly(startcanvas);
    if (lost) {
        showOnly(lostcanvas);
        lost = false;
    }
    if (over) {
        showOnly(overcanvas);
        over = false;
    }
}

void SplashCanvases::showOnly(const ObjectRef& shown) {
    // Compares addresses, so a copy of a member passed as shown would hide all four.
    for (ObjectRef* c : {&startcanvas, &lostcanvas, &overcanvas, &firelostcanvas}) c->setActive(c == &shown);
}

void SplashCanvases::waitForVideo() {
    bt_continue.setActive(false);
    loading.setActive(true);
}

}  // namespace gold
