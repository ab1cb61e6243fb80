/*
 * Keeps the player waiting until the interstitial has answered, then routes both buttons through
 * one exit. start hides the buttons and begins a timed sequence that brings up the canvas; the
 * load and failure handlers give the buttons back. A choice goes through leave, which records the
 * destination in x, tries the ad and either loads the scene itself or leaves that to
 * HandleOnAdClosed. Time scale and x are shared between the sequence and leave, so they have to
 * change together.
 */
#include "game/screens/StartGameScript.h"

#include "game/ads/PlacementTexts.h"
#include "platform/Log.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "game/screens/RunReset.h"
#include "platform/Application.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace gold {

using Event = InterstitialPlacement::Event;

StartGameScript::StartGameScript() {
    interstitial.setHandlers(InterstitialPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void StartGameScript::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    logger().info("Start Screen ... ");
    // Zero means that nothing has been chosen yet: displayscreen may then stop time, and
    // HandleOnAdClosed loads no scene.
    x = 0;
    interstitial.open<StartGameScript>(adtexts::kBeforeInitialize);

    logger().info("Show wait and hide button ... ");
    waitmsg = world::find(names::kWaitMessage);
    bt_start = world::find(names::kButtonContinue);
    bt_desc = world::find(names::kButtonDesc);
    logger().info("Show wait and hide button ... 2 ");
    waitmsg.setActive(true);
    showButtons(false);

    audio = object().get<AudioSource>();
    startcanvas = world::findWithTag(names::kTagCanvasStart);
    // The canvas is looked up before it is hidden, and the kept reference lets displayscreen bring
    // it back.
    startcanvas.setActive(false);
    // An object without an audio source leaves audio null, so its uses are guarded and the screen
    // runs without music.
    if (audio) {
        audio->clip = audioClip1;
        audio->loop = true;
    }
    logger().info("play audio ... ");
    if (audio) audio->play();

    startSequence(displayscreen());
    // Back from the pause menu: a second run that ends the same way.
    if (statics<StartGameScriptStatics>().menu) startSequence(displayscreen());
}

// A player who chose before the canvas came up has set time going for the next scene: it must
// not be stopped again behind them.
Sequence StartGameScript::displayscreen() {
    co_await wait(1.2);
    // Example: a choice at 0.8 s sets x to 1 and the time scale to 1; at 1.2 s this test fails and
    // time keeps running.
    if (x == 0) gameTime().setTimeScale(0);
    startcanvas.setActive(true);
}

void StartGameScript::showButtons(bool on) {
    bt_start.setActive(on);
    bt_desc.setActive(on);
}

void StartGameScript::StartGame() {
    // Coins, bottles and stage are cleared before leave can load a scene. GoToDesc skips this, so
    // reading the description keeps them.
    resetRun();
    leave(1);
}

void StartGameScript::GoToDesc() { leave(2); }

// Music plays out, the wait message returns, and the interstitial (when loaded) leads on.
void StartGameScript::leave(int where) {
    if (audio) audio->loop = false;
    waitmsg.setActive(true);
    showButtons(false);
    // Must be set before the ad is shown, because HandleOnAdClosed picks its scene from x.
    x = where;
    logger().info(where == 1 ? "Show interstitial of start Game" : "Show interstitial of desc game");
    ShowInterstitialAd();
    // With showads false no closing event is waited for and the scene is loaded here: where 1
    // gives the level-one splash, 2 the description. Otherwise the load is left to
    // HandleOnAdClosed.
    if (!interstitial.showads) {
        logger().info(where == 1 ? adtexts::kLoadFirstSceneOne : adtexts::kLoadDescScene);
        scenes().load(where == 1 ? names::kLevel1Splash : names::kDescScene);
    }
    // Undoes the stop made by displayscreen, which would otherwise carry over into the next scene.
    gameTime().setTimeScale(1);
}

void StartGameScript::RequestInterstitialAd() { interstitial.request(); }

void StartGameScript::ShowInterstitialAd() {
    if (!interstitial.show()) logger().info(adtexts::kInterstitial1NotLoading);
}

void StartGameScript::DestroyInterstitialAd() { interstitial.destroyIfLoaded(); }

void StartGameScript::HandleOnAdLoaded() {
    logger().info(adtexts::kAdLoaded);
    waitmsg.setActive(false);
    showButtons(true);
}

void StartGameScript::HandleOnAdOpening() { logger().info(adtexts::kAdOpening); }

void StartGameScript::HandleOnAdClosed() {
    interstitial.unsubscribe({Event::Loaded, Event::Opening, Event::Closed});
    if (x == 2) {
        logger().info(adtexts::kLoadDescScene);
        scenes().load(names::kDescScene);
    } else if (x == 1) {
        logger().info(adtexts::kLoadFirstSceneOne);
        scenes().load(names::kLevel1Splash);
    }
}

// A failure still ends the wait: both buttons then lead on directly.
void StartGameScript::HandleOnAdFailedToLoad() {
    logger().info(adtexts::kAdDoesntLoaded);
    fallback.startAfterFailedLoad();
    RewardedVideoFallback();
    waitmsg.setActive(false);
    showButtons(true);
}

void StartGameScript::RewardedVideoFallback() {
    // A refusal needs no scene change here, since HandleOnAdFailedToLoad goes on to show the
    // buttons.
    if (fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) logger().info(adtexts::kFallbackVideoShown);
}

void StartGameScript::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    FallbackPlacement::logIfFailed(result);
    logger().info(std::string("Fallback video ended: ") + toString(result));
    fallback.unregisterListener();
}

void StartGameScript::onDestroyed() {
    interstitial.cleanUp();
    fallback.cleanUp();
}

}  // namespace gold
