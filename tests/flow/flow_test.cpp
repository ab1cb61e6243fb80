#include <gtest/gtest.h>

#include "engine/SceneLoader.h"
#include "game/ads/AdsData.h"
#include "game/core/GameState.h"
#include "game/flow/FinishLevel.h"
#include "game/flow/FinishLevel2.h"
#include "game/flow/StartLevel1.h"
#include "game/flow/StartLevel2.h"
#include "game/screens/StartGameScript.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/flow/FlowEngine.h"

namespace gold::test {
namespace {

void loadText(FlowEngine& e, const std::string& objects) {
    e->loadFromText(R"({"objects": [)" + objects + "]}", "Inline.json", "Inline");
    e->runPendingStarts();
}

// A body that enters the zone at the next physics steps, and the zone with or without its target.
std::string finishZone(const std::string& script, bool withTarget) {
    return R"({"name": "Body", "position": [0, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]},
              {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                                              {"type": ")" + script + "\"" + (withTarget ? R"(, "_targetRigidbody": "Body")" : "") + "}]}";
}

TEST(FinishZones, OnlyAZoneWithItsTargetSetMarksTheLevel) {
    for (bool withTarget : {true, false}) {
        FlowEngine e;
        statics<StartLevel2Statics>().stage = 1;
        loadText(e, finishZone("FinishLevel", withTarget));
        e.frames(3);
        EXPECT_EQ(statics<FinishLevelStatics>().b_var, withTarget);
        EXPECT_EQ(statics<StartLevel2Statics>().stage, withTarget ? 2 : 1);
    }
    for (bool withTarget : {true, false}) {
        FlowEngine e;
        loadText(e, finishZone("FinishLevel2", withTarget));
        e.seconds(5);
        EXPECT_EQ(statics<FinishLevel2Statics>().c_var, withTarget);
        EXPECT_FLOAT_EQ(gameTime().timeScale(), withTarget ? 0 : 1) << "the win canvas stops time";
    }
}

// Entered again during its win delay, the finish brings up one win canvas and stops time once.
TEST(FinishZones, TheLevelTwoFinishEnteredAgainDuringItsDelayWinsOnce) {
    FlowEngine e;
    loadText(e, finishZone("FinishLevel2", true) + R"(, {"name": "Win", "active": false})");
    auto* zone = world::find("Zone")->get<FinishLevel2>();
    zone->winCanvas = world::findAny("Win");
    e.frames(3);
    ASSERT_TRUE(statics<FinishLevel2Statics>().c_var);
    const std::size_t running = runningSequenceCount();
    e.seconds(1);
    zone->onTriggerEnter(Contact{});
    EXPECT_EQ(runningSequenceCount(), running) << "no second win on its way";
    e.seconds(3);
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 0);
    // The player leaves the win canvas: nothing brings it back or stops time again.
    world::findAny("Win").setActive(false);
    gameTime().setTimeScale(1);
    e.seconds(5);
    EXPECT_FALSE(world::findAny("Win").activeFlag());
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 1);
}

TEST(CheckGameOver, WritesItsTextOnlyWhenTheHeroTouchesIt) {
    for (const char* name : {"ThirdPersonController", "Barrel"}) {
        FlowEngine e;
        loadText(e, std::string(R"({"name": ")") + name + R"(", "position": [0, 2, 0],
                       "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
                      {"name": "Block", "components": [{"type": "BoxCollider", "size": [4, 1, 4]},
                                                       {"type": "CheckGameOver", "myText": "Label"}]},
                      {"name": "Label", "components": [{"type": "TextWidget"}]})");
        e.seconds(2);
        EXPECT_EQ(world::find("Label")->get<TextWidget>()->text, name == std::string("Barrel") ? "" : "Test game !!!") << name;
    }
}

// A splash whose scene lacks its buttons and canvases still answers and clears the flags.
TEST(LevelSplash, MissingObjectsLeaveOnlyTheirOwnStepsUndone) {
    FlowEngine e;
    auto& level = statics<StartLevel1Statics>();
    level.stage = 1;
    level.lost = true;
    level.over = true;
    loadText(e, R"({"name": "Splash", "components": [{"type": "StartLevel1"}]})");
    EXPECT_FALSE(level.lost);
    EXPECT_FALSE(level.over);
    e.seconds(4);
    EXPECT_EQ(scenes().current(), "Inline");
}

// A fresh splash opens its level by itself 3 s in: on frame 180, not a frame either side.
TEST(LevelSplash, AFreshSplashOpensItsLevelAtThreeSeconds) {
    FlowEngine e;
    statics<StartLevel1Statics>().stage = 0;
    e.standIn("FirstScene");
    loadText(e, R"({"name": "Splash", "components": [{"type": "StartLevel1"}]})");
    e.frames(179);
    EXPECT_EQ(scenes().current(), "Inline");
    e.frames(1);  // 3.0 s: the level is asked for, and entered at the next frame
    EXPECT_EQ(scenes().current(), "Inline");
    e.frames(1);
    EXPECT_EQ(scenes().current(), "FirstScene");
}

// Chosen before the start canvas comes up, the level-one splash still opens with time running.
TEST(StartScreen, AnEarlyChoiceIsNotFrozenByTheStartCanvas) {
    FlowEngine e;
    statics<AdsDataStatics>().idInterstitial = "inter-1";
    e.standIn("StartSceneAccueil", "ScreenStart");
    e.enter("StartSceneAccueil");
    e.seconds(0.6);
    ASSERT_TRUE(e.press("Button_continue"));
    e.seconds(1);  // past 1.2 s, with the interstitial still on screen
    EXPECT_TRUE(world::find("StartCanvas"));
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 1);
    e.seconds(1.2);
    EXPECT_EQ(scenes().current(), "FirstSceneSplash");
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 1);
}

// Back from the pause menu the canvas timer runs twice and ends as once.
TEST(StartScreen, BackFromThePauseMenuLooksLikeAFreshStart) {
    for (bool menu : {false, true}) {
        FlowEngine e;
        statics<StartGameScriptStatics>().menu = menu;
        e.standIn("StartSceneAccueil", "ScreenStart");
        e.enter("StartSceneAccueil");
        e.seconds(1.1);
        EXPECT_FALSE(world::find("StartCanvas"));
        EXPECT_FLOAT_EQ(gameTime().timeScale(), 1);
        e.seconds(0.2);
        EXPECT_TRUE(world::find("StartCanvas"));
        EXPECT_FLOAT_EQ(gameTime().timeScale(), 0);
    }
}

// The hero hides the coin canvas at its scene start, which may come before the offer's.
TEST(CoinOffer, FindsItsCanvasWhicheverScriptStartsFirst) {
    FlowEngine e;
    loadText(e, R"({"name": "Hero", "components": [{"type": "HideAtStart", "other": "CoinCanvas"}]},
                  {"name": "Offer", "components": [{"type": "GetMoreCoinsClass"}]},
                  {"name": "InitialCanvas", "tag": "canvasinitial"},
                  {"name": "CoinCanvas", "tag": "canvasgetmorecoins"})");
    ASSERT_FALSE(world::find("CoinCanvas"));
    for (auto& c : world::find("Offer")->components()) Registry::call(*c, "EntertoGetcoins");
    EXPECT_TRUE(world::find("CoinCanvas"));
    EXPECT_FALSE(world::find("InitialCanvas"));
    EXPECT_FLOAT_EQ(gameTime().timeScale(), 0);
}

}  // namespace
}  // namespace gold::test
