#include "game/world/timeCount.h"

#include <cmath>
#include <cstdio>

#include "game/core/GameState.h"
#include "platform/Time.h"

namespace gold {

void timeCount::start() { statics<timeCountStatics>().getcoins = false; }

std::string timeCount::format(int hours, int minutes, int seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d : %02d : %02d", hours, minutes, seconds);
    return text;
}

void timeCount::timmer() {
    auto& clock = statics<timeCountStatics>();
    clock.gameTimer += 2 * gameTime().deltaTime();
    clock.seconds = static_cast<int>(std::fmod(clock.gameTimer, 60.0f));
    clock.minutes = static_cast<int>(clock.gameTimer / 60) % 60;
    clock.hours = static_cast<int>(clock.gameTimer / 3600) % 24;
    // The text changes once a clock second, not every frame.
    const int shown = (clock.hours * 60 + clock.minutes) * 60 + clock.seconds;
    if (shown != shown_ || timerString.empty()) {
        shown_ = shown;
        timerString = format(clock.hours, clock.minutes, clock.seconds);
    }
    if (TextWidget* t = gametimertext.get())
        if (t->text != timerString) t->text = timerString;
    // `min` is never set back, so from minute 50 on the offer does not open again in this run.
    if (clock.minutes - clock.min == 10) {
        clock.getcoins = true;
        clock.min = clock.minutes;
    }
}

}  // namespace gold
