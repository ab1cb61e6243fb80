#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/Registry.h"

namespace gold {

// Every value field of the game state, readable and settable by name ("StartLevel1.a").
void registerCoreState(Registry& r) {
#define GOLD_STATE(Class, field) r.state(#Class "." #field, []() -> auto& { return statics<Class##Statics>().field; })
    GOLD_STATE(StartLevel1, stage);
    GOLD_STATE(StartLevel1, coins);
    GOLD_STATE(StartLevel1, bottles);
    GOLD_STATE(StartLevel1, maze);
    GOLD_STATE(StartLevel1, lost);
    GOLD_STATE(StartLevel1, over);
    GOLD_STATE(StartLevel1, a);
    GOLD_STATE(StartLevel2, stage);
    GOLD_STATE(StartLevel2, coins);
    GOLD_STATE(StartLevel2, bottles);
    GOLD_STATE(StartLevel2, maze);
    GOLD_STATE(StartLevel2, lost);
    GOLD_STATE(StartLevel2, over);
    GOLD_STATE(StartLevel2, a);
    GOLD_STATE(scriptTest, rombo);
    GOLD_STATE(scriptTest, msgalarm);
    GOLD_STATE(scriptTest, a);
    GOLD_STATE(scriptTest, i);
    GOLD_STATE(scriptTest2, rombo);
    GOLD_STATE(scriptTest2, msgalarm);
    GOLD_STATE(scriptTest2, a);
    GOLD_STATE(scriptTest2, i);
    GOLD_STATE(EarnCoin, score);
    GOLD_STATE(EarnBottles, bottle);
    GOLD_STATE(EarnBottles, score);
    GOLD_STATE(timeCount, gameTimer);
    GOLD_STATE(timeCount, seconds);
    GOLD_STATE(timeCount, minutes);
    GOLD_STATE(timeCount, hours);
    GOLD_STATE(timeCount, getcoins);
    GOLD_STATE(timeCount, min);
    GOLD_STATE(FinishLevel, b_var);
    GOLD_STATE(FinishLevel2, c_var);
    GOLD_STATE(GetMoreCoinsClass, novideoads);
    GOLD_STATE(StartGameScript, menu);
    GOLD_STATE(PauseMenu, GameIsPaused);
    GOLD_STATE(CheckInternet, cnx);
    GOLD_STATE(AdsData, idApp);
    GOLD_STATE(AdsData, idInterstitial);
    GOLD_STATE(AdsData, idRewardv);
    GOLD_STATE(AdsData, idRewardvgift);
    GOLD_STATE(BarrelDistruction, touch);
    GOLD_STATE(CheckTriggerEnter, enter);
    GOLD_STATE(ProceduralNumberGenerator, currentPosition);
#undef GOLD_STATE
}

}  // namespace gold
