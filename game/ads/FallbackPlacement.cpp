/*
 * Links a game script to the fallback ad network: a coroutine on the owner's object brings the
 * network up, the show calls report whether an ad was ready to play, and the network's
 * notifications are passed on to the member's handlers. A show that returns false leaves the
 * recovery to the caller. The registered_ flag follows the listener from start to removal, so
 * clean-up works whether or not a start was made.
 */
#include "game/ads/FallbackPlacement.h"

#include "game/ads/AdTexts.h"
#include "game/ads/PlacementTexts.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace gold {

void FallbackPlacement::start() { owner_->startSequence(ADNETSTART()); }

void FallbackPlacement::startAfterFailedLoad() {
    logger().info(adtexts::kStartingFallback);
    start();
    logger().info(adtexts::kFallbackStarted);
}

Sequence FallbackPlacement::ADNETSTART() {
    if (listening_) registerListener();
    FallbackAds& net = fallbackAds();
    if (net.isSupported()) {
        // An identifier the member has already set wins over the setting; one read here is kept
        // for later starts.
        if (AndroidID.empty()) AndroidID = settings().getString("ads.fallback_android_id");
        net.initialize(AndroidID, settings().getBool("ads.fallback_test_mode", false));
        co_return;
    }
    while (!(net.isInitialized() && net.isReady())) co_await wait(0.5);
}

bool FallbackPlacement::showRewardedVideo(const std::string& line) {
    logger().info(line);
    FallbackAds& net = fallbackAds();
    if (net.isReady(myPlacementId)) {
        net.show(myPlacementId);
        return true;
    }
    logger().info(adtexts::kRewardedNotReady);
    return false;
}

bool FallbackPlacement::showInterstitial(const std::string& line) {
    logger().info(line);
    FallbackAds& net = fallbackAds();
    if (net.isReady()) {
        net.show();
        return true;
    }
    logger().info(adtexts::kInterstitialNotReady);
    return false;
}

void FallbackPlacement::registerListener() {
    fallbackAds().addListener(owner_->objectRef(), this);
    registered_ = true;
}

// A repeated call, or one without a registration, does nothing, so a finish handler and cleanUp
// can both make it.
void FallbackPlacement::unregisterListener() {
    if (!registered_) return;
    fallbackAds().removeListener(this);
    registered_ = false;
}

void FallbackPlacement::logIfFailed(FallbackShowResult result) {
    if (result == FallbackShowResult::Failed) logger().warning(adtexts::kAdDidNotFinish);
}

// finishOf fills in finish alone; the check keeps the other notifications from calling an empty
// std::function, which would throw.
void FallbackPlacement::OnFallbackAdsReady(const std::string& placementId) {
    if (handlers_.ready) handlers_.ready(placementId);
}
void FallbackPlacement::OnFallbackAdsDidError(const std::string& message) {
    if (handlers_.error) handlers_.error(message);
}
void FallbackPlacement::OnFallbackAdsDidStart(const std::string& placementId) {
    if (handlers_.start) handlers_.start(placementId);
}
void FallbackPlacement::OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result) {
    if (handlers_.finish) handlers_.finish(placementId, result);
}

}  // namespace gold
