#pragma once
#include <string>

#include "game/ads/FallbackPlacement.h"
#include "game/ads/InterstitialPlacement.h"
#include "game/core/Statics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct PauseMenuStatics : PlainStatics<PauseMenuStatics> {
    bool GameIsPaused = false;
};

// The in-game buttons of both levels: pause and information panels that stop time, the lost and
// message panels that start it again, restarts, the way back to the start screen and quitting.
// Restarts and the way back show an interstitial.
class PauseMenu : public Script {
public:
    ObjectRef pauseMenuUI, GameMenuUI, GameLostUI, GameOverUI;
    ObjectRef GameMessageUI, GameMessageUI1, GameMessageUI2, infoMenuUI;
    ObjectRef buttonsBloc;
    ObjectRef playCanvas;  // the in-play canvas (tag "canvasinitial"), found at start
    std::string resultat;  // the coin text continuAfterMessage1 last wrote
    InterstitialPlacement interstitial{*this};                  // adInterstitial, idInterstitial, showads
    FallbackPlacement fallback{*this, false, "rewardedVideo"};  // myPlacementId, AndroidID

    PauseMenu();
    void start() override;
    void onDestroyed() override;

    void Pause();
    void Resume();
    void Info();
    void Resume2();
    void continu();
    void continuAfterMessage();
    void continuAfterMessage1();
    void continuAfterMessage2();
    void Restart();
    void Restart2();
    void StartGame();
    void LoadMenu();
    void ExitGame();

    void RequestInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad();
    void RewardedVideoFallback();

private:
    // Hides one panel, shows the other, then sets the time scale.
    static void swap(const ObjectRef& hide, const ObjectRef& show, float timeScale);
    // Hides the panel and gives back the play canvas with its buttons, the clock running.
    void backToPlay(const ObjectRef& panel);
};

}  // namespace gold
