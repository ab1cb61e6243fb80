/*
 * Looks a message name up in a small table, waits the time given there and disables the matching
 * picture; "lost", for example, hides imglost after 3.5 seconds.
 */
#include "game/state/HeroState.h"

#include "game/state/OfferState.h"

namespace gold {

namespace {

struct HiddenPicture {
    const char* msgcentre;
    double wait;
    Ref<PictureWidget> HeroStatics::*field;  // null: the no-video picture
};
constexpr HiddenPicture kHidden[] = {
    {"lost", 3.5, &HeroStatics::imglost},
    {"gotgame", 6, &HeroStatics::imggotgame},
    {"lostcoins", 6, &HeroStatics::imglostcoins},
    {"gameover", 6, &HeroStatics::imggameover},
    {"novideo", 6, nullptr},
};

void hide(const Ref<PictureWidget>& picture) {
    if (PictureWidget* p = picture.get()) p->setEnabled(false);
}

}  // namespace

// The name is taken by value so that the coroutine owns its copy. A name outside the table ends it
// without waiting.
Sequence hideCentrePicture(HeroStatics& (*hero)(), Ref<PictureWidget>* (*noVideo)(), std::string msgcentre) {
    for (const HiddenPicture& h : kHidden) {
        if (msgcentre != h.msgcentre) continue;
        co_await wait(h.wait);
        if (h.field) {
            // hero() is called after the wait, so the picture hidden is the one held at that
            // moment.
            hide(hero().*h.field);
        } else {
            if (noVideo) hide(*noVideo());
            // Cleared even when the level has no such picture.
            statics<GetMoreCoinsClassStatics>().novideoads = false;
        }
        co_return;
    }
}

}  // namespace gold
