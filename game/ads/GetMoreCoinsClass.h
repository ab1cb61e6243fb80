#pragma once
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/RewardedPlacement.h"
#include "game/state/OfferState.h"
#include "platform/Audio.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// The coin offer of both levels: lit by the level clock every ten clock minutes, it opens a coin
// canvas with the game stopped; a watched video pays 200 coins and unlights it, a video that
// can't be shown returns to the game with the offer still lit.
class GetMoreCoinsClass : public Script {
public:
    Ref<AudioSource> audio;
    AudioClip audioClip1;  // the reward sound
    ObjectRef initialcanvas, morecoinscanvas;
    ObjectRef waitmsg, bt_start;  // "Loading_Watch", "Button_Watch"
    std::string resultat;         // the last coin text written here
    RewardedPlacement rewarded{*this};                         // adReward, idReward
    FallbackPlacement fallback{*this, true, "rewardedVideo"};  // myPlacementId, AndroidID

    static constexpr int kReward = 200;

    GetMoreCoinsClass();
    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroyed() override;

    void EntertoGetcoins();
    void backTogame();
    void OnGetMoreCoinsClicked();

    void RequestRewardAd();
    void ShowRewardAd();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();
    void HandleOnAdFailedToLoad();
    void RewardedVideoFallback();
    void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result);

private:
    void grantReward();
    void closeOffer();  // paid: unlit, back to the game
    void giveUp();      // no video: still lit, back to the game, the hero told
    static void light(bool on);
};

}  // namespace gold
