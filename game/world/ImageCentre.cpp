/*
 * Switches the shared picture on or off, at once or after a wait; with an empty reference nothing
 * happens.
 */
#include "game/world/ImageCentre.h"

namespace gold {

namespace {

void show(bool on) {
    if (PictureWidget* p = statics<ImageCentreStatics>().imglost.get()) p->setEnabled(on);
}

}  // namespace

void ImageCentre::start() { show(true); }

Sequence ImageCentre::DisplayImage() {
    co_await wait(0.1);
    show(true);
}

Sequence ImageCentre::HideImage() {
    co_await wait(6);
    show(false);
}

}  // namespace gold
