#pragma once
#include "game/flow/LevelSplash.h"

namespace gold {

// The level-two splash, twin of the level-one splash: it opens level two by itself until the
// first game over in level two (stage 2), and from then on waits for continue or replay. Both
// buttons go through a rewarded video, and every outcome of it opens level two.
class StartLevel2 : public LevelSplash {
public:
    StartLevel2();
    static const SplashLevel& level();
};

}  // namespace gold
