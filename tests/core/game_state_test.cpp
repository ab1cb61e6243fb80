/*
 * Pins down how the game's static state behaves: its starting values, when one class copies from
 * another, and what outlives a scene change. State is reached in two ways, by name as text through
 * the registry and by type through statics<T>(), whose first use of a class runs its initial
 * values. That makes the order of the statements in these tests part of what they test.
 */
#include <gtest/gtest.h>

#include "game/core/GameState.h"
#include "game/flow/StartLevel1.h"
#include "game/flow/StartLevel2.h"
#include "game/hero/scriptTest.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"
#include "game/world/PositionClass.h"
#include "platform/Registry.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

TEST(GameState, FreshProcessValues) {
    TestEngine te;
    struct Row {
        const char* field;
        const char* value;
    };
    // Values are compared as text, the form in which a StateField gives them, so numbers, flags
    // and strings fit in one table.
    for (auto [field, value] : std::initializer_list<Row>{
             {"StartLevel1.stage", "0"},  {"StartLevel1.a", "3"},       {"StartLevel1.maze", "0"},
             {"StartLevel1.lost", "false"}, {"StartLevel1.over", "false"}, {"StartLevel2.stage", "2"},
             {"StartLevel2.a", "3"},      {"EarnBottles.bottle", "3"},  {"EarnCoin.score", "0"},
             {"scriptTest.a", "0"},       {"scriptTest.i", "0"},        {"scriptTest.rombo", ""},
             {"timeCount.gameTimer", "0"}, {"FinishLevel.b_var", "false"}, {"CheckInternet.cnx", "false"},
             {"AdsData.idRewardv", ""},   {"ProceduralNumberGenerator.currentPosition", "0"},
             {"GetMoreCoinsClass.novideoads", "false"}, {"StartGameScript.menu", "false"},
             {"CheckTriggerEnter.enter", "false"}, {"AdsData.idApp", ""}}) {
        const StateField* f = registry().findState(field);
        // An unknown name ends the test here, since the next line would go through a null pointer.
        ASSERT_NE(f, nullptr) << field;
        EXPECT_EQ(f->get(), value) << field;
    }
}

TEST(GameState, LevelClassesCopyCoinsAndBottlesAtFirstUse) {
    TestEngine te;
    // Set before the level-two class is touched, or its copy would hold the starting score of 0.
    statics<EarnCoinStatics>().score = 42;
    // The level-two class is touched first here; the level-one class later, after more changes.
    EXPECT_EQ(statics<StartLevel2Statics>().coins, 42);
    EXPECT_EQ(statics<StartLevel2Statics>().bottles, 3) << "bottles get their initial value first";
    statics<EarnCoinStatics>().score = 7;
    statics<EarnBottlesStatics>().bottle = 0;
    // This is the first touch of the level-one class, so it takes 7 and 0, while level two took 42
    // and 3 earlier.
    EXPECT_EQ(statics<StartLevel1Statics>().coins, 7);
    EXPECT_EQ(statics<StartLevel1Statics>().bottles, 0);
    statics<EarnCoinStatics>().score = 99;
    EXPECT_EQ(statics<StartLevel1Statics>().coins, 7) << "a copy taken once";
}

TEST(GameState, SurvivesSceneChangesButReferencesDoNot) {
    TestEngine te;
    te->loadNow("FindRules");
    statics<StartLevel1Statics>().a = 1;
    statics<scriptTestStatics>().rombo = livesText(1);
    statics<PositionClassStatics>().sphereb1 = world::find("Hero");
    // Without this, the check after the scene change would also pass for a reference that was
    // never set.
    ASSERT_TRUE(statics<PositionClassStatics>().sphereb1);
    // This only asks for the scene; the frame stepped next carries out the change. loadNow above
    // needs no such frame.
    scenes().load("SceneA");
    te.frames(1);
    // The fresh value is 3, so a 1 here shows that the state was kept and not set up again.
    EXPECT_EQ(statics<StartLevel1Statics>().a, 1);
    EXPECT_EQ(statics<scriptTestStatics>().rombo, "x1");
    EXPECT_FALSE(statics<PositionClassStatics>().sphereb1) << "a reference is valid only while its scene is loaded";
    resetGameState();
    EXPECT_EQ(statics<StartLevel1Statics>().a, 3);
}

TEST(GameState, LivesText) {
    EXPECT_EQ(livesText(3), "x3");
    EXPECT_EQ(livesText(0), "x0");
    EXPECT_EQ(livesText(12), "x12");
}

}  // namespace gold::test
