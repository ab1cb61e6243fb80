#pragma once
// A member's use of the network's one rewarded-video object: the request, the show, the handlers
// it subscribes and their removal. The member gives the handlers.
#include <functional>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Script.h"

namespace gold {

class RewardedPlacement {
public:
    enum class Event { Loaded, Rewarded, Closed, FailedToLoad };
    struct Handlers {
        std::function<void()> loaded, rewarded, closed, failedToLoad;
    };

    explicit RewardedPlacement(Script& owner) : owner_(&owner) {}
    ~RewardedPlacement() { unsubscribe(); }
    RewardedPlacement(const RewardedPlacement&) = delete;
    RewardedPlacement& operator=(const RewardedPlacement&) = delete;

    void setHandlers(Handlers h) { handlers_ = std::move(h); }
    // The handlers of a member that names them after the events, as every rewarded member does.
    template <class Member>
    static Handlers handlersOf(Member& m) {
        return {[&m] { m.HandleOnRewardedAdLoaded(); }, [&m] { m.HandleOnAdRewarded(); },
                [&m] { m.HandleOnRewardedAdClosed(); }, [&m] { m.HandleOnAdFailedToLoad(); }};
    }

    RewardedVideoAd* adReward = nullptr;
    std::string idReward;

    // At scene start: the network's shared object.
    void take();
    // Loads the member's request for idReward, then subscribes loaded, rewarded, closed and
    // failed to load. A member holds one subscription per handler: asking again replaces them.
    void request();
    // Shows the video when it is loaded; false otherwise.
    bool show();
    void unsubscribe();

private:
    static AdEvent& eventOf(RewardedVideoAd& ad, Event e);
    void subscribe(Event e, const std::function<void()>& handler);

    Script* owner_;
    Handlers handlers_;
    struct Subscription {
        AdEvent event;  // a handle: safe to use after the network has gone
        AdSubscription id;
    };
    std::vector<Subscription> subscriptions_;
};

}  // namespace gold
