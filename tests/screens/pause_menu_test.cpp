/*
 * Presses the pause menu's buttons in a running level and checks what follows: the coins left, the
 * time scale, the scene opened and the ads requested or shown. Each test first calls make, which
 * builds a new engine and enters FirstScene, and tests with a table do so for every row, so no
 * coins, stopped time or ads carry over. Time and ad loading move only as the test runs frames or
 * seconds.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsData.h"
#include "game/core/GameState.h"
#include "game/screens/PauseMenu.h"
#include "game/world/EarnCoin.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/flow/FlowEngine.h"
#include "game/world/EarnCoin.h"

namespace gold::test {
namespace {

struct PauseMenuTest : ::testing::Test {
    std::unique_ptr<FlowEngine> e;
    void make(const std::string& settings = {}) {
        // The old engine is destroyed first; assignment alone would build the new one while the
        // old still lived.
        e.reset();
        e = std::make_unique<FlowEngine>(settings);
        // Set before the scene is entered, because the menu there requests its interstitial by
        // itself.
        statics<AdsDataStatics>().idInterstitial = "inter-1";
        e->standIn("FirstScene", "FlowLevel1");
        e->enter("FirstScene");
    }
};

// The sage's fee never takes the purse below 0, so later coin rules still see "no coins".
TEST_F(PauseMenuTest, TheMessageFeeTakesAtMostWhatThereIs) {
    struct Case {
        int before, after;
        const char* text;
    } cases[] = {{3000, 0, "0 coins "}, {3200, 0, "0 coins "}, {0, 0, "0 coins "}, {5000, 1800, "1800 coins "}};
    // The fee is 3200: 5000 leaves 1800 and 3200 leaves exactly 0, while 3000 would come to -200
    // and stops at 0.
    for (auto& c : cases) {
        make();
        auto& coins = statics<EarnCoinStatics>();
        // The counter is tied to the level's text by hand, so the new score can be read as shown
        // text.
        coins.counter = world::find("coinCount")->get<TextWidget>();
        coins.score = c.before;
        world::findAny("Message1")->setActive(true);
        // Stopped by hand, so the time scale of 1 below proves that the button started it again.
        gameTime().setTimeScale(0);
        ASSERT_TRUE(e->press("Message1Ok"));
        EXPECT_EQ(coins.score, c.after) << c.before;
        EXPECT_EQ(coins.counter->text, c.text) << c.before;
        EXPECT_FLOAT_EQ(gameTime().timeScale(), 1);
        EXPECT_FALSE(world::findAny("Message1")->activeFlag());
    }
}

// Every way out of the pause panel leaves time running in the scene it opens.
TEST_F(PauseMenuTest, LeavingThePausePanelStartsTimeAgain) {
    struct Case {
        const char* button;
        const char* scene;
    } cases[] = {{"RestartButton", "FirstScene"}, {"Restart2Button", "SecondScene"},
                 {"StartGameButton", "FirstScene"}, {"MenuButton", "StartSceneAccueil"}};
    // Two of the rows lead back to FirstScene, which is already open, so for them the scene's name
    // proves little and the restored time scale is the real check.
    for (auto& c : cases) {
        make();
        ASSERT_TRUE(e->press("PauseButton"));
        ASSERT_FLOAT_EQ(gameTime().timeScale(), 0);
        ASSERT_TRUE(e->press(c.button));
        // The new scene lands at a later frame, and time must still be running once it has.
        e->frames(2);
        EXPECT_EQ(scenes().current(), c.scene) << c.button;
        EXPECT_FLOAT_EQ(gameTime().timeScale(), 1) << c.button;
    }
}

// A failed interstitial starts the fallback network but plays nothing during play; its video
// stands in only where the interstitial would have shown.
TEST_F(PauseMenuTest, AFailedInterstitialShowsTheFallbackOnlyOnLeaving) {
    make("[ads.sim]\nfill = false\n");
    // The fallback is ready from the start, so an empty list of shown videos means it was held
    // back, not that it had nothing to play.
    e->fallback().makeReadyNow();
    e->seconds(3);
    EXPECT_TRUE(e->logged("Ad doesn't loaded ... "));
    EXPECT_EQ(e->fallback().initializedWith().size(), 1u);
    EXPECT_TRUE(e->fallback().shown().empty()) << "nothing plays in the middle of the level";
    EXPECT_EQ(e->fallback().listenerCount(), 0u);

    ASSERT_TRUE(e->press("PauseButton"));
    ASSERT_TRUE(e->press("RestartButton"));
    // Checked before any frame runs: the video is shown by the press itself. The ASSERT also
    // guards the index below.
    ASSERT_EQ(e->fallback().shown().size(), 1u);
    EXPECT_EQ(e->fallback().shown()[0], "rewardedVideo");
    EXPECT_TRUE(e->logged("Interstitial not loading ... //// "));
    e->frames(2);
    EXPECT_EQ(scenes().current(), "FirstScene");
}

TEST_F(PauseMenuTest, AClosedInterstitialIsFollowedByANewRequestAndLeavingDestroysIt) {
    make();
    e->seconds(0.6);
    ASSERT_EQ(e->primary().requests().size(), 1u);
    PauseMenu& menu = *world::find("Menu")->get<PauseMenu>();
    menu.ShowInterstitialAd();  // as a restart does, here with the menu still there
    // Long enough for the shown ad to close and the second request to go out.
    e->seconds(2.1);
    EXPECT_EQ(e->primary().requests().size(), 2u);
    e->seconds(0.6);
    // A handle of the test's own, taken while the menu exists, so the ad can still be asked after
    // the scene is left.
    auto ad = menu.interstitial.adInterstitial;
    // Loaded before leaving, or the check after it would pass without anything being destroyed.
    ASSERT_TRUE(ad && ad->isLoaded());
    e->enter("StartSceneAccueil");
    EXPECT_FALSE(ad->isLoaded());
}

}  // namespace
}  // namespace gold::test
