/*
 * Two scripts that drive an interstitial and a rewarded placement, each with a fallback network
 * behind it, and log the outcomes. Each wires its handlers first and opens its ads in start; after
 * that the placements call back into the Handle methods. A failed load starts the fallback, whose
 * end arrives in OnFallbackAdsDidFinish.
 */
#include "tests/ads/TestMembers.h"

#include "game/GameRegistry.h"
#include "game/ads/AdsData.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/GameState.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace gold::test {

namespace {
// The prefix sets outcomes apart from the plain log lines that the handlers also write.
void effect(const std::string& what) { logger().info("effect: " + what); }
}  // namespace

// --- interstitial -----------------------------------------------------------------------------

void TestInterstitialMember::onCreate() {
    // Known only once the scene has set the fields.
    fallback.setListening(rewardedFallback);
    fallback.myPlacementId = rewardedFallback ? "rewardedVideo" : "video";
    interstitial.setHandlers(InterstitialPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void TestInterstitialMember::start() {
    interstitial.open<TestInterstitialMember>(adtexts::kBeforeIniitialize);
}

void TestInterstitialMember::RequestInterstitialAd() { interstitial.request(); }

void TestInterstitialMember::Trigger() {
    ShowInterstitialAd();
    // Read after the attempt to show, so it sees whatever that attempt left in the flag.
    if (!interstitial.showads) effect("go on at once");
}

void TestInterstitialMember::ShowInterstitialAd() {
    if (interstitial.show()) return;
    // With rewardedFallback set, the && stops before the call and no fallback is tried here: that
    // one is shown from HandleOnAdFailedToLoad instead. Otherwise the effect is logged only when
    // the fallback interstitial is refused too.
    if (!rewardedFallback && !fallback.showInterstitial("Interstitial 2 show ")) effect("fallback not ready");
    logger().info("Interstitial 1 not loading ... //// ");
}

void TestInterstitialMember::HandleOnAdLoaded() { logger().info(adtexts::kAdLoaded); }
void TestInterstitialMember::HandleOnAdOpening() { logger().info(adtexts::kAdOpening); }

void TestInterstitialMember::HandleOnAdClosed() {
    // The closed ad is let go before the next one is requested, so an interstitial is asked for
    // again after each close.
    interstitial.unsubscribe();
    RequestInterstitialAd();
    effect("closed");
}

void TestInterstitialMember::HandleOnAdFailedToLoad() {
    logger().info("Interstitial failed ");
    fallback.start();
    logger().info("Fallback network started ");
    // Only the rewarded fallback is shown at once. Without the flag the network is merely started
    // here, and a later ShowInterstitialAd tries it.
    if (rewardedFallback && !fallback.showRewardedVideo("Rewarded video fallback ")) effect("fallback not ready");
}

void TestInterstitialMember::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    FallbackPlacement::logIfFailed(result);
    effect(std::string("fallback finished ") + toString(result));
    fallback.unregisterListener();
}

void TestInterstitialMember::onDestroyed() {
    interstitial.cleanUp();
    fallback.cleanUp();
}

// --- rewarded ------------------------------------------------------------------------------------

TestRewardedMember::TestRewardedMember() {
    // Neither call needs a field set by the scene, so the constructor can do this, where
    // TestInterstitialMember has to wait for onCreate.
    rewarded.setHandlers(RewardedPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void TestRewardedMember::start() {
    // Set before take() and startPrimaryAds, so the id is in place when they run.
    rewarded.idReward = statics<AdsDataStatics>().idRewardv;
    rewarded.take();
    startPrimaryAds<TestRewardedMember>(adtexts::kBeforeIniitialize);
}

void TestRewardedMember::Ask() { rewarded.request(); }

void TestRewardedMember::ShowRewardAd() {
    if (!rewarded.show()) effect("not loaded");
}

void TestRewardedMember::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    // Loading leads straight to showing, so Ask is the only operation this script needs to offer.
    ShowRewardAd();
}

void TestRewardedMember::HandleOnAdRewarded() { effect("rewarded"); }

void TestRewardedMember::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    effect("closed");
}

void TestRewardedMember::HandleOnAdFailedToLoad() {
    logger().info("Rewarded failed ");
    fallback.start();
    logger().info("Fallback network started ");
    if (!fallback.showRewardedVideo("Rewarded video fallback ")) effect("fallback not ready");
}

void TestRewardedMember::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    fallback.unregisterListener();
    FallbackPlacement::logIfFailed(result);
    effect(std::string("fallback finished ") + toString(result));
    fallback.unregisterListener();
}

void TestRewardedMember::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

void registerAdTestMembers(Registry& r) {
    // The game's own types go in first, then the two scripts. The field and operation names are
    // the strings by which scene data and callers reach these members, so renaming one breaks
    // whatever uses it.
    registerGame(r);
    r.add<TestInterstitialMember>("TestInterstitialMember")
        .field("rewardedFallback", &TestInterstitialMember::rewardedFallback)
        .op("Trigger", &TestInterstitialMember::Trigger);
    r.add<TestRewardedMember>("TestRewardedMember").op("Ask", &TestRewardedMember::Ask);
}

}  // namespace gold::test
