/*
 * Keeps the handlers of ad events and passes each raised event to them through the event queue
 * instead of calling them directly. The handler list sits in shared state that queued deliveries
 * refer to weakly, so a delivery can find out that its event or subscription is gone.
 */
#include "platform/Ads.h"

#include <algorithm>

#include "engine/services/DeviceServices.h"
#include "platform/Events.h"

namespace gold {

struct AdEvent::State {
    struct Entry {
        AdSubscription id;
        ObjectRef owner;
        // Tells a handler that never had an owner from one whose owner is gone, as `owner` tests
        // false in both cases.
        bool owned;
        Handler handler;
    };
    // Ids start at 1 and count up, so the id of a removed handler is not given to the next one.
    AdSubscription next = 1;
    std::vector<Entry> entries;

    const Entry* find(AdSubscription id) const {
        for (auto& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

AdEvent::AdEvent() : state_(std::make_shared<State>()) {}

AdSubscription AdEvent::subscribe(ObjectRef owner, Handler handler) {
    // Handlers of objects that are gone can never run again.
    std::erase_if(state_->entries, [](const State::Entry& e) { return e.owned && !e.owner; });
    AdSubscription id = state_->next++;
    bool owned = owner.id().generation != 0;
    state_->entries.push_back({id, owner, owned, std::move(handler)});
    return id;
}

void AdEvent::unsubscribe(AdSubscription id) {
    std::erase_if(state_->entries, [id](const State::Entry& e) { return e.id == id; });
}

// Entries of vanished owners stay in the list until the next subscribe, so they are skipped here.
std::size_t AdEvent::handlerCount() const {
    return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                  [](const State::Entry& e) { return !e.owned || e.owner; }));
}

void AdEvent::raise(const AdEventArgs& args) const {
    // A queued delivery may outlive the AdEvent; the lock then gives null and nothing is called.
    std::weak_ptr<State> weak = state_;
    for (auto& e : state_->entries) {
        // Looked up again at delivery: a handler unsubscribed in the meantime is not called.
        auto deliver = [weak, id = e.id, args] {
            auto s = weak.lock();
            if (!s) return;
            const State::Entry* entry = s->find(id);
            if (!entry) return;
            Handler h = entry->handler;  // the handler may unsubscribe itself
            h(args);
        };
        if (e.owned) postEvent(e.owner, deliver);
        else postEvent(deliver);
    }
}

const char* toString(FallbackShowResult result) {
    switch (result) {
        case FallbackShowResult::Failed: return "failed";
        case FallbackShowResult::Skipped: return "skipped";
        case FallbackShowResult::Finished: return "finished";
    }
    // Reached only by a value outside the enum.
    return "failed";
}

// --- the networks the game reaches ---------------------------------------------------------

PrimaryAds& primaryAds() { return deviceServices().primary(); }
FallbackAds& fallbackAds() { return deviceServices().fallback(); }

}  // namespace gold
