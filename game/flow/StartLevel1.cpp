#include "game/flow/StartLevel1.h"
#include "game/hero/scriptTest.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

#include "game/ads/PlacementTexts.h"
#include "game/ads/AdsData.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "game/flow/LevelFirstUse.h"
#include "game/hero/scriptTest.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "game/hero/scriptTest.h"
#include "game/world/EarnBottles.h"
#include "game/world/EarnCoin.h"

namespace gold {

StartLevel1Statics StartLevel1Statics::firstUse() { return firstUseOfLevel<StartLevel1Statics>(); }

StartLevel1::StartLevel1() {
    rewarded.setHandlers({[this] { HandleOnRewardedAdLoaded(); }, [this] { HandleOnAdRewarded(); },
                          [this] { HandleOnRewardedAdClosed(); }, [this] { HandleOnAdFailedToLoad(); }});
    FallbackPlacement::Handlers listener;
    listener.finish = [this](const std::string& p, FallbackShowResult r) { OnFallbackAdsDidFinish(p, r); };
    fallback.setHandlers(listener);
}

void StartLevel1::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    rewarded.idReward = statics<AdsDataStatics>().idRewardv;
    rewarded.take();
    startPrimaryAds<StartLevel1>(adtexts::kBeforeIniitialize);

    canvases.find();
    auto& level = statics<StartLevel1Statics>();
    bool fresh = level.stage == 0;
    canvases.arrive(fresh, level.lost, level.over);
    if (fresh) startSequence(passageNextScene());
}

Sequence StartLevel1::passageNextScene() {
    co_await wait(3);
    scenes().load(names::kLevel1);
}

void StartLevel1::continu() {
    statics<scriptTestStatics>().a = statics<StartLevel1Statics>().a;
    askForVideo("continu");
}

void StartLevel1::rejouer() {
    auto& level = statics<StartLevel1Statics>();
    level.a = 3;
    level.maze = 0;
    statics<scriptTestStatics>().a = level.a;
    statics<EarnBottlesStatics>().bottle = 0;
    statics<EarnCoinStatics>().score = 0;
    askForVideo("rejouer");
}

void StartLevel1::askForVideo(const char* button) {
    logger().info(adtexts::kShowingVideo);
    showvideo = button;
    canvases.waitForVideo();
    RequestRewardAd();
}

void StartLevel1::RequestRewardAd() { rewarded.request(); }

void StartLevel1::ShowRewardAd() {
    if (!rewarded.show()) scenes().load(names::kLevel1);
}

void StartLevel1::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    ShowRewardAd();
}

void StartLevel1::HandleOnAdRewarded() {}

void StartLevel1::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    if (askedByButton()) scenes().load(names::kLevel1);
}

void StartLevel1::HandleOnAdFailedToLoad() {
    logger().info(adtexts::kStartingFallback);
    fallback.start();
    logger().info(adtexts::kFallbackStarted);
    RewardedVideoFallback();
}

void StartLevel1::RewardedVideoFallback() {
    if (fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) return;
    if (askedByButton()) scenes().load(names::kLevel1);
}

// Whatever the result, the player goes on to the level.
void StartLevel1::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    fallback.unregisterListener();
    FallbackPlacement::logIfFailed(result);
    logger().info(adtexts::kLoadFirstSceneOne);
    scenes().load(names::kLevel1);
    fallback.unregisterListener();
}

void StartLevel1::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

}  // namespace gold
