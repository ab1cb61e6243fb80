#pragma once
// The level clock: runs at twice game time, shows hours, minutes and seconds, and opens the coin
// offer every ten clock minutes of the first clock hour.
#include <string>

#include "game/core/Statics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct timeCountStatics : PlainStatics<timeCountStatics> {
    float gameTimer = 0;  // clock seconds
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    bool getcoins = false;
    int min = 0;  // the clock minute the offer last opened at
};

class timeCount : public Script {
public:
    Ref<TextWidget> gametimertext;
    std::string timerString;

    void start() override;
    void update() override { timmer(); }
    void timmer();

    // "H : MM : SS".
    static std::string format(int hours, int minutes, int seconds);
};

}  // namespace gold
