#pragma once
#include "game/ads/FallbackPlacement.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/core/Statics.h"
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct StartGameScriptStatics : PlainStatics<StartGameScriptStatics> {
    bool menu = false;
};

// The start screen: title music, a wait message until the interstitial has loaded (or failed),
// then the start and description buttons, each going through the interstitial when one is
// loaded. The start canvas comes up 1.2 s in, and from then on time stands still.
class StartGameScript : public Script {
public:
    InterstitialPlacement interstitial{*this};                  // adInterstitial, idInterstitial, showads
    FallbackPlacement fallback{*this, true, "rewardedVideo"};   // myPlacementId, AndroidID
    ObjectRef startcanvas;
    Ref<AudioSource> audio;
    AudioClip audioClip1;  // the title music
    ObjectRef waitmsg, bt_start, bt_desc;
    int x = 0;  // where the closing interstitial leads: 1 the level-one splash, 2 the description

    StartGameScript();
    void start() override;
    void onDestroyed() override;
    Sequence displayscreen();

    void StartGame();
    void GoToDesc();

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
    void showButtons(bool on);
    void leave(int where);
};

}  // namespace gold
