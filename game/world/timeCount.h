#pragma once
// The level clock: runs at twice game time, shows hours, minutes and seconds, and opens the coin
// offer every ten clock minutes of the first clock hour.
#include <string>

#include "game/state/WorldState.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

class timeCount : public Script {
public:
    Ref<TextWidget> gametimertext;
    std::string timerString;

    void start() override;
    void update() override { timmer(); }
    void timmer();

    // "H : MM : SS".
    static std::string format(int hours, int minutes, int seconds);

private:
    int shown_ = -1;  // the clock second `timerString` shows
};

}  // namespace gold
