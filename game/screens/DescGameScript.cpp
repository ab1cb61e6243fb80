/*
 * Ties the way back to the start scene to two ad sources without letting either hold it up. The
 * constructor sets the ad handlers before start opens the interstitial placement. Leaving tries
 * the interstitial, then the fallback video, and loads the start scene whatever they answer; the
 * handlers for a closed interstitial and a finished video load that same scene.
 */
#include "game/screens/DescGameScript.h"

#include "game/ads/PlacementTexts.h"
#include "platform/Log.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "platform/Application.h"
#include "platform/Scenes.h"

namespace gold {

DescGameScript::DescGameScript() {
    interstitial.setHandlers(InterstitialPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void DescGameScript::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    logger().info("Start Screen ... ");
    interstitial.open<DescGameScript>(adtexts::kBeforeInitialize);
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

// A true from show() ends the method here. On false the fallback video is tried, and if that is
// refused too, RewardedVideoFallback has already called goHome by the time the text is logged.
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
    fallback.startAfterFailedLoad();
}

void DescGameScript::RewardedVideoFallback() {
    if (!fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) goHome();
}

void DescGameScript::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    // The result affects logging alone; the way home does not depend on it.
    FallbackPlacement::logIfFailed(result);
    goHome();
    fallback.unregisterListener();
}

void DescGameScript::onDestroyed() {
    interstitial.cleanUp();
    fallback.cleanUp();
}

}  // namespace gold
