#pragma once
#include "game/flow/LevelSplash.h"

namespace gold {

// The level-one splash: opens level one by itself on a fresh run; after a lost life or a game
// over it shows that canvas and waits for continue (lives kept) or replay (lives back to 3).
// Both buttons go through a rewarded video, and every outcome of it opens level one.
class StartLevel1 : public LevelSplash {
public:
    StartLevel1();
    static const SplashLevel& level();
};

}  // namespace gold
