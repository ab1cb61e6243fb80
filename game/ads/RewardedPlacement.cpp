/*
 * Connects one script to the network's shared rewarded-video object: request loads a video and
 * renews the handlers, the network's events then call the owner through them, and show plays the
 * video. The subscriptions_ list ties this together, since subscribe adds to it and unsubscribe
 * empties it.
 */
#include "game/ads/RewardedPlacement.h"

#include "game/ads/AdRequestBuild.h"

namespace gold {

AdEvent& RewardedPlacement::eventOf(RewardedVideoAd& ad, Event e) {
    switch (e) {
        case Event::Loaded: return ad.onAdLoaded;
        case Event::Rewarded: return ad.onAdRewarded;
        case Event::Closed: return ad.onAdClosed;
        case Event::FailedToLoad: return ad.onAdFailedToLoad;
    }
    return ad.onAdLoaded;
}

void RewardedPlacement::take() { adReward = &primaryAds().rewardedVideo(); }

void RewardedPlacement::subscribe(Event e, const std::function<void()>& handler) {
    // Calling an empty std::function throws, so an unset handler is never subscribed.
    if (!handler || !adReward) return;
    AdEvent& event = eventOf(*adReward, e);
    AdSubscription id = event.subscribe(owner_->objectRef(), [handler](const AdEventArgs&) { handler(); });
    subscriptions_.push_back({event, id});
}

void RewardedPlacement::request() {
    if (!adReward) take();
    adReward->loadAd(AdRequestBuild(), idReward);
    // With all four handlers set, a second request leaves four entries here, not eight.
    unsubscribe();
    subscribe(Event::Loaded, handlers_.loaded);
    subscribe(Event::Rewarded, handlers_.rewarded);
    subscribe(Event::Closed, handlers_.closed);
    subscribe(Event::FailedToLoad, handlers_.failedToLoad);
}

bool RewardedPlacement::show() {
    if (!adReward || !adReward->isLoaded()) return false;
    adReward->show();
    return true;
}

void RewardedPlacement::unsubscribe() {
    for (auto& s : subscriptions_) s.event.unsubscribe(s.id);
    subscriptions_.clear();
}

}  // namespace gold
