#include "game/flow/StartLevel2.h"
#include "game/hero/scriptTest.h"
#include "game/hero/scriptTest2.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

#include "game/ads/PlacementTexts.h"
#include "game/ads/AdsData.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "game/flow/LevelFirstUse.h"
#include "game/hero/scriptTest.h"
#include "game/hero/scriptTest2.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "game/hero/scriptTest.h"
#include "game/hero/scriptTest2.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

namespace gold {

StartLevel2Statics StartLevel2Statics::firstUse() { return firstUseOfLevel<StartLevel2Statics>(); }

StartLevel2::StartLevel2() {
    rewarded.setHandlers({[this] { HandleOnRewardedAdLoaded(); }, [this] { HandleOnAdRewarded(); },
                          [this] { HandleOnRewardedAdClosed(); }, [this] { HandleOnAdFailedToLoad(); }});
    FallbackPlacement::Handlers listener;
    listener.finish = [this](const std::string& p, FallbackShowResult r) { OnFallbackAdsDidFinish(p, r); };
    fallback.setHandlers(listener);
}

void StartLevel2::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    rewarded.idReward = statics<AdsDataStatics>().idRewardv;
    rewarded.take();
    startPrimaryAds<StartLevel2>(adtexts::kBeforeIniitialize);

    canvases.find();
    auto& level = statics<StartLevel2Statics>();
    bool fresh = level.stage == 2;
    canvases.arrive(fresh, level.lost, level.over);
    if (fresh) startSequence(passageNextScene());
}

Sequence StartLevel2::passageNextScene() {
    co_await wait(3);
    scenes().load(names::kLevel2);
}

// The level-one hero's count takes level two's lives, as level one's continue does.
void StartLevel2::continu() {
    statics<scriptTestStatics>().a = statics<StartLevel2Statics>().a;
    askForVideo("continu");
}

void StartLevel2::rejouer() {
    auto& level = statics<StartLevel2Statics>();
    level.a = 3;
    level.maze = 0;
    statics<scriptTest2Statics>().a = level.a;
    statics<EarnBottlesStatics>().bottle = 0;
    statics<EarnCoinStatics>().score = 0;
    askForVideo("continu");
}

void StartLevel2::askForVideo(const char* button) {
    logger().info(adtexts::kShowingVideo);
    showvideo = button;
    canvases.waitForVideo();
    RequestRewardAd();
}

void StartLevel2::RequestRewardAd() { rewarded.request(); }

void StartLevel2::ShowRewardAd() {
    if (!rewarded.show()) scenes().load(names::kLevel2);
}

void StartLevel2::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    ShowRewardAd();
}

void StartLevel2::HandleOnAdRewarded() {}

void StartLevel2::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    if (askedByButton()) scenes().load(names::kLevel2);
}

void StartLevel2::HandleOnAdFailedToLoad() {
    logger().info(adtexts::kStartingFallback);
    fallback.start();
    logger().info(adtexts::kFallbackStarted);
    RewardedVideoFallback();
}

void StartLevel2::RewardedVideoFallback() {
    if (fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) return;
    if (askedByButton()) scenes().load(names::kLevel2);
}

// Whatever the result, the player goes on to the level (the line is level one's, as written).
void StartLevel2::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    fallback.unregisterListener();
    FallbackPlacement::logIfFailed(result);
    logger().info(adtexts::kLoadFirstSceneOne);
    scenes().load(names::kLevel2);
    fallback.unregisterListener();
}

void StartLevel2::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

}  // namespace gold
