#pragma once
#include "game/core/Statics.h"
#include "game/flow/LevelSplash.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct StartLevel1Statics : SplashStatics {
    StartLevel1Statics() : SplashStatics{.stage = 0} {}
    static StartLevel1Statics firstUse();
};

// The level-one splash: opens level one by itself on a fresh run; after a lost life or a game
// over it shows that canvas and waits for continue (lives kept) or replay (lives back to 3).
// Both buttons go through a rewarded video, and every outcome of it opens level one.
class StartLevel1 : public LevelSplash {
public:
    StartLevel1();
    static const SplashLevel& level();
};

}  // namespace gold
