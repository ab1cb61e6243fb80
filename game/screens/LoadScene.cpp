/*
 * Runs a chain from one button press to the next scene: request a rewarded video, show it when it
 * loads, move on when it closes. start must come first, because it fills the two object references
 * that LoadSecondScene swaps. A failed load turns to the fallback network, and the ad paths meet
 * again in toLevelTwoSplash.
 */
#include "game/screens/LoadScene.h"

#include "game/ads/AdsData.h"
#include "game/ads/PlacementTexts.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "platform/World.h"

namespace gold {

namespace {
void toLevelTwoSplash() { scenes().load(names::kLevel2Splash); }
}  // namespace

LoadScene::LoadScene() {
    rewarded.setHandlers(RewardedPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void LoadScene::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    rewarded.idReward = statics<AdsDataStatics>().idRewardv;
    rewarded.take();
    startPrimaryAds<LoadScene>(adtexts::kBeforeIniitialize);
    bt_continue = world::find(names::kButtonContinue);
    loading = world::find(names::kLoading);
    bt_continue.setActive(true);
    loading.setActive(false);
}

void LoadScene::LoadSecondScene() {
    logger().info(adtexts::kShowingVideo);
    bt_continue.setActive(false);
    loading.setActive(true);
    RequestRewardAd();
}

void LoadScene::RequestRewardAd() { rewarded.request(); }

// A video that went stale between loading and showing must not leave the player on a screen
// with no button: it goes on as when no video comes at all.
void LoadScene::ShowRewardAd() {
    if (!rewarded.show()) toLevelTwoSplash();
}

void LoadScene::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    // The player has already pressed continue when the request goes out, so the video is shown as
    // soon as it loads, with no second press.
    ShowRewardAd();
}

// Nothing is granted here. Moving on hangs on the closing event, which does not ask whether a
// reward came.
void LoadScene::HandleOnAdRewarded() {}

void LoadScene::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    toLevelTwoSplash();
}

void LoadScene::HandleOnAdFailedToLoad() {
    fallback.startAfterFailedLoad();
    // The fallback is tried right after it is started, since the player is already waiting; when
    // it has no video to show, RewardedVideoFallback loads the splash itself.
    RewardedVideoFallback();
}

void LoadScene::RewardedVideoFallback() {
    if (!fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) toLevelTwoSplash();
}

void LoadScene::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    HandleShowResult(result);
    fallback.unregisterListener();
}

void LoadScene::HandleShowResult(FallbackShowResult result) {
    switch (result) {
        case FallbackShowResult::Failed: logger().error(adtexts::kAdFailedToBeShown); break;
        case FallbackShowResult::Skipped: logger().info(adtexts::kAdSkipped); break;
        case FallbackShowResult::Finished: logger().info(adtexts::kAdShown); break;
        // Any other value returns before the scene load below, so a result added to the enum needs
        // its own case to lead on.
        default: return;
    }
    toLevelTwoSplash();
}

void LoadScene::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

}  // namespace gold
