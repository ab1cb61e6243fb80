#include "game/flow/FinishLevel2.h"

#include <string>

#include "game/core/GameState.h"
#include "game/core/Catalog.h"
#include "game/state/WorldState.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace gold {

// Each visit to level two starts unfinished, so a later run can end again.
void FinishLevel2::start() {
    statics<FinishLevel2Statics>().c_var = false;
    winCanvas.setActive(false);
    playCanvas_ = world::findWithTag(names::kTagCanvasInitial);
}

void FinishLevel2::onTriggerEnter(const Contact&) {
    if (!_targetRigidbody) return;
    statics<FinishLevel2Statics>().c_var = true;
    if (finished_) return;
    finished_ = true;
    startSequence(showWin());
}

Sequence FinishLevel2::showWin() {
    co_await wait(winDelay);
    // Like every message, the win canvas takes the play canvas down: no pause, offer or joystick
    // can start the game again behind it.
    playCanvas_.setActive(false);
    winCanvas.setActive(true);
    int score = statics<EarnCoinStatics>().score;
    if (winScore) winScore->text = std::to_string(score) + (score == 1 ? " coin" : " coins");
    gameTime().setTimeScale(0);
}

}  // namespace gold
