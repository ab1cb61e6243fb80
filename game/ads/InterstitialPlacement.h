#pragma once
// A member's interstitial: its ad object, the handlers it subscribes and its clean-up. The
// member gives the handlers (its own log lines and effects) and calls these steps from its own
// operations.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Script.h"

namespace gold {

class InterstitialPlacement {
public:
    enum class Event { Loaded, Opening, Closed, FailedToLoad };
    // An empty handler is not subscribed.
    struct Handlers {
        std::function<void()> loaded, opening, closed, failedToLoad;
    };

    explicit InterstitialPlacement(Script& owner) : owner_(&owner) {}
    ~InterstitialPlacement() { unsubscribeAll(); }
    InterstitialPlacement(const InterstitialPlacement&) = delete;
    InterstitialPlacement& operator=(const InterstitialPlacement&) = delete;

    void setHandlers(Handlers h) { handlers_ = std::move(h); }
    // The handlers of a member that names all four after the events.
    template <class Member>
    static Handlers handlersOf(Member& m) {
        return {[&m] { m.HandleOnAdLoaded(); }, [&m] { m.HandleOnAdOpening(); }, [&m] { m.HandleOnAdClosed(); },
                [&m] { m.HandleOnAdFailedToLoad(); }};
    }

    std::shared_ptr<InterstitialAd> adInterstitial;
    std::string idInterstitial;
    bool showads = false;

    // A member's scene start: the shared interstitial identifier, the primary network's opening
    // (`beforeInitialize` is the member's spelling of its first line), then the request.
    template <class Member>
    void open(const char* beforeInitialize);
    // A new ad for idInterstitial (the previous one is dropped, not destroyed), loaded with the
    // member's request, then the handlers subscribed: loaded, opening, closed, failed to load.
    void request();
    // Shows a loaded ad and logs so; false (and showads false) when none is loaded.
    bool show();
    // Destroys the current ad when it reports loaded; one that isn't is left alone.
    void destroyIfLoaded();
    // Takes the member's handlers off the current ad: all of them, or the events named.
    void unsubscribe();
    void unsubscribe(std::initializer_list<Event> events);
    // The member's object is going: destroy a loaded ad, drop every subscription.
    void cleanUp();

private:
    struct Subscription {
        std::shared_ptr<InterstitialAd> ad;
        Event event;
        AdSubscription id;
    };
    static AdEvent& eventOf(InterstitialAd& ad, Event e);
    void subscribe(Event e, const std::function<void()>& handler);
    void unsubscribeAll();

    Script* owner_;
    Handlers handlers_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace gold

#include "game/ads/AdsData.h"
#include "game/ads/PrimaryAdsStart.h"

namespace gold {

template <class Member>
void InterstitialPlacement::open(const char* beforeInitialize) {
    idInterstitial = statics<AdsDataStatics>().idInterstitial;
    startPrimaryAds<Member>(beforeInitialize);
    request();
}

}  // namespace gold
