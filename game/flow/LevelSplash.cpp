/*
 * Takes the player from arrival on a splash to its level. start shows the canvas that fits the
 * stored stage and flags, and at the fresh stage opens the level after a wait. Otherwise continu
 * or rejouer asks for a rewarded video, whose events come back to the Handle methods, and a failed
 * load turns to the fallback. showvideo remembers the asking button between these steps.
 */
#include "game/flow/LevelSplash.h"

#include "game/ads/AdTexts.h"
#include "game/ads/AdsData.h"
#include "game/ads/PlacementTexts.h"
#include "game/state/HeroState.h"
#include "game/state/WorldState.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Scenes.h"

namespace gold {

LevelSplash::LevelSplash(const SplashLevel& level) : level_(&level) {
    rewarded.setHandlers(RewardedPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

void LevelSplash::openLevel() const { scenes().load(level_->levelScene); }

void LevelSplash::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    rewarded.idReward = statics<AdsDataStatics>().idRewardv;
    rewarded.take();
    level_->startAds(adtexts::kBeforeIniitialize);

    canvases.find();
    // A reference into the statics, so the flags that arrive clears stay cleared on the next
    // visit.
    auto& level = level_->statics();
    bool fresh = level.stage == level_->freshStage;
    canvases.arrive(fresh, level.lost, level.over);
    if (fresh) startSequence(passageNextScene());
}

Sequence LevelSplash::passageNextScene() {
    co_await wait(3);
    openLevel();
}

// Continue sets the level-one hero's count on both splashes, level two's as written.
void LevelSplash::continu() {
    statics<scriptTestStatics>().a = level_->statics().a;
    askForVideo("continu");
}

// The run is reset before the video is asked for, so the reset holds whatever becomes of the
// video.
void LevelSplash::rejouer() {
    auto& level = level_->statics();
    level.a = 3;
    level.maze = 0;
    level_->replayHero().a = level.a;
    statics<EarnBottlesStatics>().bottle = 0;
    statics<EarnCoinStatics>().score = 0;
    askForVideo(level_->replayButton);
}

void LevelSplash::askForVideo(const char* button) {
    logger().info(adtexts::kShowingVideo);
    showvideo = button;
    canvases.waitForVideo();
    RequestRewardAd();
}

void LevelSplash::RequestRewardAd() { rewarded.request(); }

void LevelSplash::ShowRewardAd() {
    // With no video loaded the level opens at once, so the player is not held here.
    if (!rewarded.show()) openLevel();
}

void LevelSplash::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    ShowRewardAd();
}

// Nothing is granted here: closing the video opens the level, watched to the end or not.
void LevelSplash::HandleOnAdRewarded() {}

void LevelSplash::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    if (askedByButton()) openLevel();
}

void LevelSplash::HandleOnAdFailedToLoad() {
    fallback.startAfterFailedLoad();
    RewardedVideoFallback();
}

void LevelSplash::RewardedVideoFallback() {
    if (fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) return;
    if (askedByButton()) openLevel();
}

// Whatever the result, the player goes on to the level (the line is level one's on both).
void LevelSplash::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    fallback.unregisterListener();
    FallbackPlacement::logIfFailed(result);
    logger().info(adtexts::kLoadFirstSceneOne);
    openLevel();
    fallback.unregisterListener();
}

// The handlers hold a reference to this splash, so the subscriptions must end with it.
void LevelSplash::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

}  // namespace gold
