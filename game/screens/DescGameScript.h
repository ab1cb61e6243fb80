#pragma once
#include "game/ads/FallbackPlacement.h"
#include "game/ads/InterstitialPlacement.h"
#include "platform/Script.h"

namespace gold {

// The description screen: one way out, back to the start screen, at once and over an
// interstitial when one is loaded (else over the fallback network's video when one is ready).
class DescGameScript : public Script {
public:
    InterstitialPlacement interstitial{*this};                 // adInterstitial, idInterstitial, showads
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID

    DescGameScript();
    void start() override;
    void onDestroyed() override;

    void BackHomeGame();

    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad();
    void RewardedVideoFallback();
    void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result);

private:
    void goHome();
};

}  // namespace gold
