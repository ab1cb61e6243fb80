#include "game/GameRegistry.h"
#include "game/flow/CheckGameOver.h"
#include "game/flow/FinishLevel.h"
#include "game/flow/FinishLevel2.h"
#include "game/flow/StartLevel1.h"
#include "game/flow/StartLevel2.h"
#include "platform/Registry.h"

namespace gold {

void registerFlowScripts(Registry& r) {
    r.add<StartLevel1>("StartLevel1").op("continu", &StartLevel1::continu).op("rejouer", &StartLevel1::rejouer);
    r.add<StartLevel2>("StartLevel2").op("continu", &StartLevel2::continu).op("rejouer", &StartLevel2::rejouer);
    r.add<FinishLevel>("FinishLevel").field("_targetRigidbody", &FinishLevel::_targetRigidbody);
    r.add<FinishLevel2>("FinishLevel2")
        .field("_targetRigidbody", &FinishLevel2::_targetRigidbody)
        .field("winCanvas", &FinishLevel2::winCanvas)
        .field("winScore", &FinishLevel2::winScore)
        .field("winDelay", &FinishLevel2::winDelay);
    r.add<CheckGameOver>("CheckGameOver").field("myText", &CheckGameOver::myText).field("test", &CheckGameOver::test);
}

}  // namespace gold
