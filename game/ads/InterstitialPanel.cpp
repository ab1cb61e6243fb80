#include "game/ads/InterstitialPanel.h"

#include "game/ads/AdsData.h"
#include "game/ads/PrimaryAdsStart.h"

namespace gold {

using Event = InterstitialPlacement::Event;

// No failed-to-load handler and no fallback: without an ad the button just stays unusable.
InterstitialPanel::InterstitialPanel() {
    interstitial.setHandlers({[this] { HandleOnAdLoaded(); }, [this] { HandleOnAdOpening(); },
                              [this] { HandleOnAdClosed(); }, {}});
}

void InterstitialPanel::start() {
    logger().info("before Button ... ");
    interstitial.idInterstitial = statics<AdsDataStatics>().idInterstitial;
    startPrimaryAds<InterstitialPanel>(adtexts::kBeforeIniitialize);
    RequestInterstitialAd();
}

void InterstitialPanel::RequestInterstitialAd() { interstitial.request(); }

void InterstitialPanel::ShowInterstitialAd() {
    if (!interstitial.show()) logger().info(adtexts::kInterstitialNotLoading);
}

void InterstitialPanel::DestroyInterstitialAd() { interstitial.destroyIfLoaded(); }

void InterstitialPanel::HandleOnAdLoaded() {
    if (BtnInterstitial) BtnInterstitial->interactable = true;
}

void InterstitialPanel::HandleOnAdOpening() {
    if (BtnInterstitial) BtnInterstitial->interactable = false;
}

void InterstitialPanel::HandleOnAdClosed() {
    interstitial.unsubscribe({Event::Loaded, Event::Opening, Event::Closed});
    RequestInterstitialAd();
}

void InterstitialPanel::onDestroyed() { interstitial.cleanUp(); }

}  // namespace gold
