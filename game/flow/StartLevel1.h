#pragma once
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/core/Statics.h"
#include "game/flow/SplashCanvases.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct StartLevel1Statics {
    int stage = 0;
    int coins = 0;
    int bottles = 0;
    int maze = 0;
    bool lost = false;
    bool over = false;
    int a = 3;
    static StartLevel1Statics firstUse();
};

// The level-one splash: opens level one by itself on a fresh run; after a lost life or a game
// over it shows that canvas and waits for continue (lives kept) or replay (lives back to 3).
// Both buttons go through a rewarded video, and every outcome of it opens level one.
class StartLevel1 : public Script {
public:
    SplashCanvases canvases;
    std::string showvideo;  // the button that asked for the video: "continu" or "rejouer"
    RewardedPlacement rewarded{*this};                         // adReward, idReward
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID

    StartLevel1();
    void start() override;
    void onDestroyed() override;

    Sequence passageNextScene();
    void continu();
    void rejouer();

    void RequestRewardAd();
    void ShowRewardAd();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();
    void HandleOnAdFailedToLoad();
    void RewardedVideoFallback();
    void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result);

private:
    void askForVideo(const char* button);
    bool askedByButton() const { return showvideo == "continu" || showvideo == "rejouer"; }
};

}  // namespace gold
