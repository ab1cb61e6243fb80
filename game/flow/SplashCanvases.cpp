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

void SplashCanvases::arrive(bool fresh, bool& lost, bool& over) {
    if (fresh) {
        startcanvas.setActive(true);
        lostcanvas.setActive(false);
        overcanvas.setActive(false);
        firelostcanvas.setActive(false);
    }
    if (lost) {
        startcanvas.setActive(false);
        lostcanvas.setActive(true);
        overcanvas.setActive(false);
        firelostcanvas.setActive(false);
        lost = false;
    }
    if (over) {
        startcanvas.setActive(false);
        lostcanvas.setActive(false);
        overcanvas.setActive(true);
        firelostcanvas.setActive(false);
        over = false;
    }
}

void SplashCanvases::waitForVideo() {
    bt_continue.setActive(false);
    loading.setActive(true);
}

}  // namespace gold
