#include "game/screens/DescGameScript.h"

#include "game/ads/AdsData.h"
#include "game/ads/PlacementTexts.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "platform/Application.h"
#include "platform/Scenes.h"

namespace gold {

DescGameScript::DescGameScript() {
    interstitial.setHandlers({[this] { HandleOnAdLoaded(); }, [this] { HandleOnAdOpening(); },
                              [this] { HandleOnAdClosed(); }, [this] { HandleOnAdFailedToLoad(); }});
    FallbackPlacement::Handlers listener;
    listener.finish = [this](const std::string& p, FallbackShowResult r) { OnFallbackAdsDidFinish(p, r); };
    fallback.setHandlers(listener);
}

void DescGameScript::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    logger().info("Start Screen ... ");
    interstitial.idInterstitial = statics<AdsDataStatics>().idInterstitial;
    startPrimaryAds<DescGameScript>(adtexts::kBeforeInitialize);
    RequestInterstitialAd();
}

void DescGameScript::goHome() {
    logger().info(adtexts::kLoadHomeScene);
    scenes().load(names::kStartScene);
}

// The screen leaves in every case; an ad it started plays over the start screen.
void DescGameScript::BackHomeGame() {
    logger().info("Show interstitial of start Game");
    ShowInterstitialAd();
    goHome();
}

void DescGameScript::RequestInterstitialAd() { interstitial.request(); }

void DescGameScript::ShowInterstitialAd() {
    if (interstitial.show()) return;
    RewardedVideoFallback();
    logger().info(adtexts::kInterstitial1NotLoading);
}

void DescGameScript::DestroyInterstitialAd() { interstitial.destroyIfLoaded(); }

void DescGameScript::HandleOnAdLoaded() { logger().info(adtexts::kAdLoaded); }
void DescGameScript::HandleOnAdOpening() { logger().info(adtexts::kAdOpening); }

void DescGameScript::HandleOnAdClosed() {
    interstitial.unsubscribe();
    goHome();
}

// Only starts the fallback network: its video is tried when the player leaves.
void DescGameScript::HandleOnAdFailedToLoad() {
    logger().info(adtexts::kAdDoesntLoaded);
    logger().info(adtexts::kStartingFallback);
    fallback.start();
    logger().info(adtexts::kFallbackStarted);
}

void DescGameScript::RewardedVideoFallback() {
    if (!fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) goHome();
}

void DescGameScript::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    FallbackPlacement::logIfFailed(result);
    goHome();
    fallback.unregisterListener();
}

void DescGameScript::onDestroyed() {
    interstitial.cleanUp();
    fallback.cleanUp();
}

}  // namespace gold
