/*
 * Keeps a button in step with an interstitial: a load makes it usable, and the ad's opening makes
 * it unusable until the next ad has loaded. Closing the ad requests a new one, so the cycle goes
 * on until the object is destroyed. The scene start must come first, because it supplies the
 * identifier and makes the first request.
 */
#include "game/ads/InterstitialPanel.h"

#include "game/ads/AdTexts.h"
#include "platform/Log.h"

namespace gold {

using Event = InterstitialPlacement::Event;

// No failed-to-load handler and no fallback: without an ad the button just stays unusable.
InterstitialPanel::InterstitialPanel() {
    // The order is fixed by the struct: loaded, opening, closed, then failed to load, left empty.
    interstitial.setHandlers({[this] { HandleOnAdLoaded(); }, [this] { HandleOnAdOpening(); },
                              [this] { HandleOnAdClosed(); }, {}});
}

void InterstitialPanel::start() {
    logger().info("before Button ... ");
    interstitial.open<InterstitialPanel>(adtexts::kBeforeIniitialize);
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
