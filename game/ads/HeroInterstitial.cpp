/*
 * Shows an interstitial as the player leaves a level, trying the primary ad, then the fallback
 * network, then going straight to the splash scene. A closed primary ad is replaced by a new
 * request before that scene is loaded, while a failed load just starts the fallback network for a
 * later attempt. The member's start has to run first, since it copies the ad identifier and makes
 * the first request.
 */
#include "game/ads/HeroInterstitial.h"

#include "game/ads/AdTexts.h"
#include "platform/Log.h"
#include "platform/Scenes.h"
#include "platform/Settings.h"

namespace gold {

HeroInterstitial::HeroInterstitial(Script& owner, std::string splashScene, const char* notReadyLine)
    : interstitial(owner), fallback(owner, false, "video"), splashScene_(std::move(splashScene)),
      notReadyLine_(notReadyLine) {
    fallback.AndroidID = settings().getString("ads.fallback_android_id");
    IosID = settings().getString("ads.fallback_ios_id");
    interstitial.setHandlers(InterstitialPlacement::handlersOf(*this));
}

void HeroInterstitial::ShowInterstitialAd() {
    if (interstitial.show()) return;
    InterstitialFallback();
    logger().info("Interstitial 1 not loading ... //// Interstitial 2 show ");
}

void HeroInterstitial::InterstitialFallback() {
    if (fallback.showInterstitial("Interstitial fallback ... ")) return;
    if (notReadyLine_) logger().info(notReadyLine_);
    scenes().load(splashScene_);
}

void HeroInterstitial::HandleOnAdLoaded() { logger().info(adtexts::kAdLoaded); }

void HeroInterstitial::HandleOnAdOpening() { logger().info(adtexts::kAdOpening); }

void HeroInterstitial::HandleOnAdClosed() {
    // Must come before the request: unsubscribe works on the current ad, and the request replaces
    // it.
    interstitial.unsubscribe();
    RequestInterstitialAd();
    closeAd = true;
    scenes().load(splashScene_);
}

// The fallback is only started here; the next show attempt finds no primary ad and uses it.
void HeroInterstitial::HandleOnAdFailedToLoad() {
    logger().info("Interstitial failed to load ... ");
    fallback.start();
    logger().info("Fallback network started ... ");
}

void HeroInterstitial::cleanUp() {
    interstitial.cleanUp();
    // Has an effect only after setListening(true) and a start, since this fallback is built not
    // listening.
    fallback.cleanUp();
}

}  // namespace gold
