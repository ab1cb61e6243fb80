/*
 * Sets the level-one done flag and stage 2, the stage at which StartLevel2 opens by itself.
 */
#include "game/flow/FinishLevel.h"

#include "game/core/GameState.h"
#include "game/flow/StartLevel2.h"

namespace gold {

void FinishLevel::onTriggerEnter(const Contact&) {
    if (!_targetRigidbody) return;
    statics<FinishLevelStatics>().b_var = true;
    statics<StartLevel2Statics>().stage = 2;
}

}  // namespace gold
