#pragma once
// Two members of the ad placement built from the shared pieces the way the game's screens use
// them: effects show up as "effect: ..." log lines.
#include "game/ads/FallbackPlacement.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "platform/Registry.h"
#include "platform/Script.h"

namespace gold::test {

// An interstitial requested at scene start and shown by Trigger. With `rewardedFallback` a failed
// load shows the rewarded fallback at once (and the member listens); without it, showing with
// nothing loaded falls back to the network's default placement.
class TestInterstitialMember : public Script {
public:
    bool rewardedFallback = false;
    InterstitialPlacement interstitial{*this};
    FallbackPlacement fallback{*this, false, "video"};

    void onCreate() override;
    void start() override;
    void onDestroyed() override;
    void Trigger();
    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad();
    void OnFallbackAdsDidFinish(const std::string& placement, FallbackShowResult result);
};

// A rewarded video asked for by Ask and shown as soon as it loads; listens to the fallback.
class TestRewardedMember : public Script {
public:
    RewardedPlacement rewarded{*this};
    FallbackPlacement fallback{*this, true, "rewardedVideo"};

    TestRewardedMember();
    void start() override;
    void onDestroyed() override;
    void Ask();
    void ShowRewardAd();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();
    void HandleOnAdFailedToLoad();
    void OnFallbackAdsDidFinish(const std::string& placement, FallbackShowResult result);
};

void registerAdTestMembers(Registry& r);

}  // namespace gold::test
