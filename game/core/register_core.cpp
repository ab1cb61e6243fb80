#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "game/core/StateBinding.h"

namespace gold {

// The value fields of the statics still kept in GameState.h; the other classes register their
// own beside their scripts.
void registerCoreState(Registry& r) {
    GOLD_STATE(r, StartLevel1, stage);
    GOLD_STATE(r, StartLevel1, coins);
    GOLD_STATE(r, StartLevel1, bottles);
    GOLD_STATE(r, StartLevel1, maze);
    GOLD_STATE(r, StartLevel1, lost);
    GOLD_STATE(r, StartLevel1, over);
    GOLD_STATE(r, StartLevel1, a);
    GOLD_STATE(r, StartLevel2, stage);
    GOLD_STATE(r, StartLevel2, coins);
    GOLD_STATE(r, StartLevel2, bottles);
    GOLD_STATE(r, StartLevel2, maze);
    GOLD_STATE(r, StartLevel2, lost);
    GOLD_STATE(r, StartLevel2, over);
    GOLD_STATE(r, StartLevel2, a);
    GOLD_STATE(r, FinishLevel, b_var);
    GOLD_STATE(r, FinishLevel2, c_var);
    GOLD_STATE(r, GetMoreCoinsClass, novideoads);
    GOLD_STATE(r, StartGameScript, menu);
    GOLD_STATE(r, PauseMenu, GameIsPaused);
}

}  // namespace gold
