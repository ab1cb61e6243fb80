#pragma once
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/core/Statics.h"
#include "game/flow/SplashCanvases.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct StartLevel2Statics {
    int stage = 2;
    int coins = 0;
    int bottles = 0;
    int maze = 0;
    bool lost = false;
    bool over = false;
    int a = 3;
    static StartLevel2Statics firstUse();
};

// The level-two splash, twin of the level-one splash: it opens level two by itself until the
// first game over in level two (stage 2), and from then on waits for continue or replay. Both
// buttons go through a rewarded video, and every outcome of it opens level two.
class StartLevel2 : public Script {
public:
    SplashCanvases canvases;
    std::string showvideo;  // "continu" for both buttons: they end alike
    RewardedPlacement rewarded{*this};                         // adReward, idReward
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID

    StartLevel2();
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
