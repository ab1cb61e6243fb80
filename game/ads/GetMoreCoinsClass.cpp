/*
 * Runs the coin offer from its lit button to the payout. Opening the offer stops the clock and
 * shows the coin canvas; a click on watch requests a rewarded video, whose loaded event shows it,
 * whose reward event pays and whose closed event ends the offer. A failed load turns to the
 * fallback network, whose finish notification does both the paying and the closing. The getcoins
 * flag is shared with the level clock, and the paths back to the game restart the time.
 */
#include "game/ads/GetMoreCoinsClass.h"
#include "game/state/WorldState.h"

#include "game/ads/AdsData.h"
#include "game/ads/PlacementTexts.h"
#include "game/ads/PrimaryAdsStart.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {
constexpr const char* kTagOfferLit = "getmorecoins";
constexpr const char* kTagOfferUnlit = "getmorecoinsoff";
constexpr const char* kLoadingWatch = "Loading_Watch";
constexpr const char* kButtonWatch = "Button_Watch";

Ref<PictureWidget> pictureTagged(const char* tag) { return world::findWithTag(tag).get<PictureWidget>(); }
}  // namespace

GetMoreCoinsClass::GetMoreCoinsClass() {
    rewarded.setHandlers(RewardedPlacement::handlersOf(*this));
    fallback.setHandlers(FallbackPlacement::finishOf(*this));
}

// The two pictures are switched as opposites, so that one shows at a time; a picture missing from
// the scene is skipped.
void GetMoreCoinsClass::light(bool on) {
    auto& s = statics<GetMoreCoinsClassStatics>();
    if (s.btgetcoinsOn) s.btgetcoinsOn->setEnabled(on);
    if (s.btgetcoinsOff) s.btgetcoinsOff->setEnabled(!on);
}

// The canvases are found while the scene is as authored: the level hero hides the coin canvas at
// its own scene start, which may come first.
void GetMoreCoinsClass::onCreate() {
    initialcanvas = world::findWithTag(names::kTagCanvasInitial);
    morecoinscanvas = world::findWithTag(names::kTagCanvasGetMoreCoins);
    waitmsg = world::find(kLoadingWatch);
    bt_start = world::find(kButtonWatch);
}

void GetMoreCoinsClass::start() {
    auto& s = statics<GetMoreCoinsClassStatics>();
    s.novideoads = false;
    audio = object().get<AudioSource>();
    s.btgetcoinsOn = pictureTagged(kTagOfferLit);
    s.btgetcoinsOff = pictureTagged(kTagOfferUnlit);
    // Needs the two pictures found just above. If getcoins is still set, the next update lights
    // the offer again.
    light(false);

    rewarded.idReward = statics<AdsDataStatics>().idRewardvgift;
    rewarded.take();
    startPrimaryAds<GetMoreCoinsClass>(adtexts::kBeforeIniitialize);
}

// Only lights: unlighting is for a paid video.
void GetMoreCoinsClass::update() {
    if (statics<timeCountStatics>().getcoins) light(true);
}

void GetMoreCoinsClass::EntertoGetcoins() {
    initialcanvas.setActive(false);
    morecoinscanvas.setActive(true);
    waitmsg.setActive(false);
    bt_start.setActive(true);
    // backTogame, closeOffer and giveUp set this back to 1; a new way out of the canvas must do so
    // too.
    gameTime().setTimeScale(0);
}

void GetMoreCoinsClass::backTogame() {
    initialcanvas.setActive(true);
    morecoinscanvas.setActive(false);
    gameTime().setTimeScale(1);
}

void GetMoreCoinsClass::OnGetMoreCoinsClicked() {
    waitmsg.setActive(true);
    bt_start.setActive(false);
    RequestRewardAd();
}

void GetMoreCoinsClass::RequestRewardAd() { rewarded.request(); }

// A video gone stale before it could show ends the wait like no video at all, instead of
// leaving the wait indicator up for good.
void GetMoreCoinsClass::ShowRewardAd() {
    if (!rewarded.show()) giveUp();
}

void GetMoreCoinsClass::HandleOnRewardedAdLoaded() {
    logger().info(adtexts::kShowingVideo2);
    ShowRewardAd();
}

// Pays without leaving the canvas; the clock and the canvases wait for the closed event.
void GetMoreCoinsClass::HandleOnAdRewarded() { grantReward(); }

// Closed before the reward: the offer is spent all the same.
void GetMoreCoinsClass::HandleOnRewardedAdClosed() {
    rewarded.unsubscribe();
    closeOffer();
}

// The fallback video is tried right after the network is started; if it isn't ready by then, the
// player goes back to the game with the offer lit.
void GetMoreCoinsClass::HandleOnAdFailedToLoad() {
    fallback.startAfterFailedLoad();
    RewardedVideoFallback();
}

void GetMoreCoinsClass::RewardedVideoFallback() {
    if (!fallback.showRewardedVideo(adtexts::kTryingFallbackVideo)) giveUp();
}

// Only a video watched to the end pays.
void GetMoreCoinsClass::OnFallbackAdsDidFinish(const std::string&, FallbackShowResult result) {
    fallback.unregisterListener();
    switch (result) {
        case FallbackShowResult::Finished:
            grantReward();
            closeOffer();
            break;
        // Unlike a primary video closed early, a skipped fallback video leaves the offer lit for
        // another try.
        case FallbackShowResult::Skipped: giveUp(); break;
        case FallbackShowResult::Failed:
            FallbackPlacement::logIfFailed(result);
            giveUp();
            break;
    }
    fallback.unregisterListener();
}

// The text is built after the addition: a score of 350 becomes 550, and the counter shows the new
// total.
void GetMoreCoinsClass::grantReward() {
    auto& coins = statics<EarnCoinStatics>();
    coins.score += kReward;
    resultat = std::to_string(coins.score) + " coins";
    if (coins.counter) coins.counter->text = resultat;
    if (audio) {
        audio->clip = audioClip1;
        audio->play();
    }
}

void GetMoreCoinsClass::closeOffer() {
    statics<GetMoreCoinsClassStatics>().novideoads = false;
    initialcanvas.setActive(true);
    morecoinscanvas.setActive(false);
    light(false);
    // Without this the next update would light the offer again.
    statics<timeCountStatics>().getcoins = false;
    gameTime().setTimeScale(1);
}

// Leaves getcoins and the pictures alone, which keeps the offer lit; start and closeOffer are
// where novideoads is reset.
void GetMoreCoinsClass::giveUp() {
    morecoinscanvas.setActive(false);
    initialcanvas.setActive(true);
    statics<GetMoreCoinsClassStatics>().novideoads = true;
    gameTime().setTimeScale(1);
}

void GetMoreCoinsClass::onDestroyed() {
    rewarded.unsubscribe();
    fallback.cleanUp();
}

}  // namespace gold
