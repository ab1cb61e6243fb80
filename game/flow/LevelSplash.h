#pragma once
// What the two level splashes share: the canvases, the rewarded video both buttons go through and
// its fallback, and every outcome's way on to the level. Each splash class keeps its own statics
// and registration; the values that differ and nothing else are in its `SplashLevel`.
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/flow/SplashCanvases.h"
#include "game/state/FlowState.h"
#include "platform/Script.h"

namespace gold {

struct HeroStatics;

// The values in which the two splashes differ.
struct SplashLevel {
    const char* levelScene;
    SplashStatics& (*statics)();
    int freshStage;                     // the stage at which the level opens by itself
    HeroStatics& (*replayHero)();       // the hero whose count replay sets
    const char* replayButton;           // what replay records as the asking button
    void (*startAds)(const char* beforeInitialize);  // the primary network's opening, per class
};

class LevelSplash : public Script {
public:
    explicit LevelSplash(const SplashLevel& level);

    SplashCanvases canvases;
    std::string showvideo;  // the button that asked for the video: "continu" or "rejouer"
    RewardedPlacement rewarded{*this};                         // adReward, idReward
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID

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
    void openLevel() const;

    const SplashLevel* level_;
};

}  // namespace gold
