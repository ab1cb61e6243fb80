#pragma once
// The level heroes' interstitial: requested at scene start and again after each close, shown on
// the way out of the level. Without a loaded ad the fallback network's default placement plays
// over the scene change; with neither, the level's splash scene is asked for at once. The heroes
// do not listen to the fallback network, so the end of a fallback ad changes nothing.
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/InterstitialPlacement.h"
#include "platform/Script.h"

namespace gold {

class HeroInterstitial {
public:
    // `splashScene` is where the close handler and the not-ready path go; `notReadyLine`, when
    // given, is logged just before that load.
    HeroInterstitial(Script& owner, std::string splashScene, const char* notReadyLine);

    InterstitialPlacement interstitial;  // adInterstitial, idInterstitial, showads
    FallbackPlacement fallback;          // AndroidID, myPlacementId
    std::string idApp;
    std::string IosID;
    bool closeAd = false;

    // The ad part of the hero's scene start: copy the identifier, start the network, request.
    template <class Member>
    void start();
    void RequestInterstitialAd() { interstitial.request(); }
    // Sets showads: true when the primary ad was shown.
    void ShowInterstitialAd();
    void InterstitialFallback();
    bool showads() const { return interstitial.showads; }
    // The hero's object is going.
    void cleanUp();

    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad();

private:
    std::string splashScene_;
    const char* notReadyLine_;
};

}  // namespace gold

#include "game/ads/AdTexts.h"

namespace gold {

template <class Member>
void HeroInterstitial::start() {
    interstitial.open<Member>(adtexts::kBeforeIniitialize);
}

}  // namespace gold
