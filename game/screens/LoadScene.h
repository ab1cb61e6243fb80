#pragma once
#include "game/ads/FallbackPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "platform/Script.h"

namespace gold {

// The loading screen between the levels: its continue button plays a rewarded video, and every
// way the video ends leads to the level-two splash.
class LoadScene : public Script {
public:
    RewardedPlacement rewarded{*this};                         // adReward, idReward
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID
    ObjectRef bt_continue, loading;

    LoadScene();
    void start() override;
    void onDestroyed() override;

    void LoadSecondScene();

    void RequestRewardAd();
    void ShowRewardAd();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();
    void HandleOnAdFailedToLoad();
    void RewardedVideoFallback();
    void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result);
    void HandleShowResult(FallbackShowResult result);
};

}  // namespace gold
