/*
 * Holds the current interstitial and a record of the handlers attached to it and to earlier ads. A
 * request makes and loads a new ad, then subscribes the handlers; a show works on that ad once it
 * has loaded. Each record holds its ad by shared pointer, so an ad that has been replaced can
 * still be unsubscribed later.
 */
#include "game/ads/InterstitialPlacement.h"

#include <algorithm>

#include "game/ads/AdRequestBuild.h"
#include "game/ads/AdTexts.h"
#include "platform/Log.h"

namespace gold {

AdEvent& InterstitialPlacement::eventOf(InterstitialAd& ad, Event e) {
    switch (e) {
        case Event::Loaded: return ad.onAdLoaded;
        case Event::Opening: return ad.onAdOpening;
        case Event::Closed: return ad.onAdClosed;
        case Event::FailedToLoad: return ad.onAdFailedToLoad;
    }
    return ad.onAdLoaded;
}

void InterstitialPlacement::subscribe(Event e, const std::function<void()>& handler) {
    if (!handler || !adInterstitial) return;
    // The lambda holds its own copy of the handler, so a later setHandlers affects the next
    // request and not this ad.
    AdSubscription id = eventOf(*adInterstitial, e).subscribe(owner_->objectRef(), [handler](const AdEventArgs&) { handler(); });
    subscriptions_.push_back({adInterstitial, e, id});
}

void InterstitialPlacement::request() {
    adInterstitial = primaryAds().createInterstitial(idInterstitial);
    adInterstitial->loadAd(AdRequestBuild());
    subscribe(Event::Loaded, handlers_.loaded);
    subscribe(Event::Opening, handlers_.opening);
    subscribe(Event::Closed, handlers_.closed);
    subscribe(Event::FailedToLoad, handlers_.failedToLoad);
}

bool InterstitialPlacement::show() {
    if (adInterstitial && adInterstitial->isLoaded()) {
        showads = true;
        adInterstitial->show();
        logger().info(adtexts::kInterstitialShowing);
        return true;
    }
    showads = false;
    return false;
}

void InterstitialPlacement::destroyIfLoaded() {
    if (adInterstitial && adInterstitial->isLoaded()) adInterstitial->destroy();
}

void InterstitialPlacement::unsubscribe() {
    unsubscribe({Event::Loaded, Event::Opening, Event::Closed, Event::FailedToLoad});
}

void InterstitialPlacement::unsubscribe(std::initializer_list<Event> events) {
    // The predicate also does the unsubscribing. With four handlers and two requests there are
    // eight records: naming all four events takes off the current ad's four, and the earlier four
    // stay until unsubscribeAll.
    std::erase_if(subscriptions_, [&](const Subscription& s) {
        if (s.ad != adInterstitial || std::find(events.begin(), events.end(), s.event) == events.end()) return false;
        eventOf(*s.ad, s.event).unsubscribe(s.id);
        return true;
    });
}

void InterstitialPlacement::unsubscribeAll() {
    for (auto& s : subscriptions_) eventOf(*s.ad, s.event).unsubscribe(s.id);
    subscriptions_.clear();
}

void InterstitialPlacement::cleanUp() {
    destroyIfLoaded();
    unsubscribeAll();
}

}  // namespace gold
