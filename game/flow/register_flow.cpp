/*
 * Makes the splashes, the finish zones and the contact test block known to the registry. op gives
 * methods a name to be called by, field exposes members, and GOLD_STATE exposes values in a
 * class's statics. Both splashes register the same seven state names under their own prefix, so
 * StartLevel1.a and StartLevel2.a are separate values.
 */
#include "game/GameRegistry.h"
#include "game/core/StateBinding.h"
#include "game/flow/CheckGameOver.h"
#include "game/flow/FinishLevel.h"
#include "game/flow/FinishLevel2.h"
#include "game/flow/StartLevel1.h"
#include "game/flow/StartLevel2.h"
#include "platform/Registry.h"

namespace gold {

void registerFlowScripts(Registry& r) {
    // continu and rejouer are declared in LevelSplash, so these are pointers to members of the
    // base class, and op has to accept them for StartLevel1.
    r.add<StartLevel1>("StartLevel1").op("continu", &StartLevel1::continu).op("rejouer", &StartLevel1::rejouer);
    GOLD_STATE(r, StartLevel1, stage);
    GOLD_STATE(r, StartLevel1, coins);
    GOLD_STATE(r, StartLevel1, bottles);
    GOLD_STATE(r, StartLevel1, maze);
    GOLD_STATE(r, StartLevel1, lost);
    GOLD_STATE(r, StartLevel1, over);
    GOLD_STATE(r, StartLevel1, a);
    r.add<StartLevel2>("StartLevel2").op("continu", &StartLevel2::continu).op("rejouer", &StartLevel2::rejouer);
    GOLD_STATE(r, StartLevel2, stage);
    GOLD_STATE(r, StartLevel2, coins);
    GOLD_STATE(r, StartLevel2, bottles);
    GOLD_STATE(r, StartLevel2, maze);
    GOLD_STATE(r, StartLevel2, lost);
    GOLD_STATE(r, StartLevel2, over);
    GOLD_STATE(r, StartLevel2, a);
    r.add<FinishLevel>("FinishLevel").field("_targetRigidbody", &FinishLevel::_targetRigidbody);
    // Set when something enters the level-one zone.
    GOLD_STATE(r, FinishLevel, b_var);
    r.add<FinishLevel2>("FinishLevel2")
        .field("_targetRigidbody", &FinishLevel2::_targetRigidbody)
        .field("winCanvas", &FinishLevel2::winCanvas)
        .field("winScore", &FinishLevel2::winScore)
        .field("winDelay", &FinishLevel2::winDelay);
    // Unlike b_var, this flag is cleared by its own script's start().
    GOLD_STATE(r, FinishLevel2, c_var);
    r.add<CheckGameOver>("CheckGameOver").field("myText", &CheckGameOver::myText).field("test", &CheckGameOver::test);
}

}  // namespace gold
