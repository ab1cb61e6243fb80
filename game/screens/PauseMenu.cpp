#include "game/screens/PauseMenu.h"
#include "game/state/WorldState.h"

#include <algorithm>

#include "game/ads/PlacementTexts.h"
#include "platform/Log.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "game/screens/RunReset.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "game/screens/StartGameScript.h"

namespace gold {

namespace {
constexpr int kMessageFee = 3200;  // what the sage's second message costs
}

PauseMenu::PauseMenu() {
    interstitial.setHandlers(InterstitialPlacement::handlersOf(*this));
}

void PauseMenu::start() {
    buttonsBloc = world::find(names::kButtons);
    playCanvas = world::findWithTag(names::kTagCanvasInitial);
    interstitial.open<PauseMenu>(adtexts::kBeforeInitialize);
    buttonsBloc.setActive(true);
}

void PauseMenu::swap(const ObjectRef& hide, const ObjectRef& show, float timeScale) {
    hide.setActive(false);
    show.setActive(true);
    gameTime().setTimeScale(timeScale);
}

void PauseMenu::Pause() {
    swap(GameMenuUI, pauseMenuUI, 0);
    statics<PauseMenuStatics>().GameIsPaused = true;
}

void PauseMenu::Resume() {
    swap(pauseMenuUI, GameMenuUI, 1);
    statics<PauseMenuStatics>().GameIsPaused = false;
}

void PauseMenu::Info() {
    swap(GameMenuUI, infoMenuUI, 0);
    statics<PauseMenuStatics>().GameIsPaused = true;
}

void PauseMenu::Resume2() {
    swap(infoMenuUI, GameMenuUI, 1);
    statics<PauseMenuStatics>().GameIsPaused = false;
}

// The lost and message panels took the whole play canvas down, not only its buttons: going on
// gives it all back, as the maze intros' Go does.
void PauseMenu::backToPlay(const ObjectRef& panel) {
    panel.setActive(false);
    playCanvas.setActive(true);
    GameMenuUI.setActive(true);
    gameTime().setTimeScale(1);
}

void PauseMenu::continu() { backToPlay(GameLostUI); }
void PauseMenu::continuAfterMessage() { backToPlay(GameMessageUI); }
void PauseMenu::continuAfterMessage2() { backToPlay(GameMessageUI2); }

// The fee takes what there is and no more: a score below 0 would make every later coin rule
// misread the purse.
void PauseMenu::continuAfterMessage1() {
    backToPlay(GameMessageUI1);
    auto& coins = statics<EarnCoinStatics>();
    coins.score = std::max(0, coins.score - kMessageFee);
    resultat = std::to_string(coins.score) + " coins ";
    if (coins.counter) coins.counter->text = resultat;
}

void PauseMenu::Restart() {
    ShowInterstitialAd();
    scenes().load(names::kLevel1);
    gameTime().setTimeScale(1);
}

// Both restarts leave the panel's stopped time behind, as Restart does.
void PauseMenu::Restart2() {
    ShowInterstitialAd();
    scenes().load(names::kLevel2);
    gameTime().setTimeScale(1);
}

void PauseMenu::StartGame() {
    scenes().load(names::kLevel1);
    gameTime().setTimeScale(1);
}

void PauseMenu::LoadMenu() {
    statics<StartGameScriptStatics>().menu = true;
    resetRun();
    gameTime().setTimeScale(1);
    ShowInterstitialAd();
    scenes().load(names::kStartScene);
}

void PauseMenu::ExitGame() {
    logger().info("Exit the Game ...");
    app().quit();
}

void PauseMenu::RequestInterstitialAd() { interstitial.request(); }

// Without a primary ad the fallback network's video stands in, here where an ad is expected and
// never in the middle of play.
void PauseMenu::ShowInterstitialAd() {
    if (interstitial.show()) return;
    RewardedVideoFallback();
    logger().info(adtexts::kInterstitialNotLoading);
}

void PauseMenu::DestroyInterstitialAd() { interstitial.destroyIfLoaded(); }

void PauseMenu::HandleOnAdLoaded() { logger().info(adtexts::kAdLoaded); }
void PauseMenu::HandleOnAdOpening() { logger().info(adtexts::kAdOpening); }

void PauseMenu::HandleOnAdClosed() {
    interstitial.unsubscribe();
    RequestInterstitialAd();
}

void PauseMenu::HandleOnAdFailedToLoad() {
    logger().info(adtexts::kAdDoesntLoaded);
    fallback.startAfterFailedLoad();
}

// Nobody hears how it ends: the game has moved on by then.
void PauseMenu::RewardedVideoFallback() { fallback.showRewardedVideo(adtexts::kTryingFallbackVideo); }

void PauseMenu::onDestroyed() {
    interstitial.cleanUp();
    fallback.cleanUp();
}

}  // namespace gold
