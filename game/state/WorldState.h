#pragma once
// The class-level state of the level objects (game/core/Statics.h): coins, bottles, the clock and
// the rolling spheres, which the heroes, the level flow and the screens read and write.
#include "game/core/Statics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

class Collider;

struct EarnCoinStatics : PlainStatics<EarnCoinStatics> {
    int score = 0;
    Ref<TextWidget> counter;
    Ref<Collider> other1;  // never assigned
};

// A fresh process holds three bottles until a run starts.
struct EarnBottlesStatics : PlainStatics<EarnBottlesStatics> {
    int bottle = 3;
    Ref<PictureWidget> bottles0, bottles1, bottles2, bottles3;
    int score = 0;            // never assigned
    Ref<TextWidget> counter;  // not used
    Ref<Collider> other1;     // not used
};

struct timeCountStatics : PlainStatics<timeCountStatics> {
    float gameTimer = 0;  // clock seconds
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    bool getcoins = false;
    int min = 0;  // the clock minute the offer last opened at
};

struct PositionClassStatics : PlainStatics<PositionClassStatics> {
    ObjectRef sphereb1, sphereb2, sphereb3, sphereb4, sphereb5;
    ObjectRef spherec1, spherec2, spherec3, spherec4, spherec5;
};

// Tags the coin's object "coin" again and shows it.
void showCoin(Collider* collider);

// Finds level one's ten rolling spheres, hidden ones too.
void findSpheres();
// Holds every sphere found still at its rest place.
void restSpheres();

}  // namespace gold
