#pragma once
// The two heroes' class-level state (game/core/Statics.h). The pick-ups and the level flow read
// and write it too, so it sits below all three.
#include <string>

#include "game/core/Statics.h"
#include "platform/Audio.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// What the two heroes' statics have in common.
struct HeroStatics {
    Ref<TextWidget> party, messageman, messagealarm;
    Ref<PictureWidget> imglost, imggotgame, imglostcoins, imggameover;
    Ref<AudioSource> audio;
    std::string rombo;
    std::string msgalarm;
    int a = 0;
    int i = 0;
};

struct scriptTestStatics : HeroStatics, PlainStatics<scriptTestStatics> {
    ObjectRef lastroad, door1, door2, door3;
    Ref<PictureWidget> imgvideonotavailable;
};

struct scriptTest2Statics : HeroStatics, PlainStatics<scriptTest2Statics> {
    ObjectRef goldroad, door1, door2, door3;
};

// A hero's statics as a plain function, for tables that name a level's hero.
template <class S>
HeroStatics& heroStatics() {
    return statics<S>();
}

// Takes one of a hero's centre pictures ("lost", "gotgame", "lostcoins", "gameover", "novideo")
// down after its time; runs on whichever object starts it. `noVideo` is null where the level has
// no no-video picture.
Sequence hideCentrePicture(HeroStatics& (*hero)(), Ref<PictureWidget>* (*noVideo)(), std::string msgcentre);

}  // namespace gold
