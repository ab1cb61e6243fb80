#pragma once
#include "game/ads/InterstitialPlacement.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// A stand-alone interstitial behind a button: the button is usable while an ad is loaded.
class InterstitialPanel : public Script {
public:
    InterstitialPlacement interstitial{*this};  // adInterstitial, idInterstitial
    Ref<Button> BtnInterstitial;

    InterstitialPanel();
    void start() override;
    void onDestroyed() override;

    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleOnAdClosed();
};

}  // namespace gold
