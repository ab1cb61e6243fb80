/*
 * Simulates two ad networks without showing anything: requests and shows are recorded, and timers
 * stand in for loading and viewing. On the primary network each ad object moves through its own
 * states and raises its own events. On the fallback network, placements become ready, are used up
 * by a show and are refilled later, with news posted to registered listeners. Both keep open shows
 * in a list under unique ids, so a show can be ended by its timer or by closeShown(), whichever
 * comes first. Both need the timers and the clock to outlive them.
 */
#include "engine/services/SimulatedAds.h"

#include <algorithm>

#include "engine/replay/Journal.h"
#include "platform/Events.h"
#include "platform/Log.h"

namespace gold {

namespace {
enum class AdState { Idle, Loading, Loaded, Showing, Destroyed };

AdEventArgs failure(const std::string& adUnitId) {
    return {adUnitId.empty() ? "Ad unit id is empty" : "No fill", {}, 0};
}
}  // namespace

// --- interstitial ------------------------------------------------------------------------

class SimInterstitial : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(SimulatedPrimaryAds* net, std::string id) : net_(net), id_(std::move(id)) {}

    const std::string& adUnitId() const override { return id_; }
    void loadAd(const AdRequest& request) override {
        // Loading is refused during a show, but not while another load is running or an ad is
        // already loaded: the new request then replaces the old one.
        if (!net_ || state_ == AdState::Destroyed || state_ == AdState::Showing) return;
        net_->recordRequest("interstitial", id_, request);
        state_ = AdState::Loading;
        stale_ = false;
        // Marks this load as the current one. After two quick calls the first callback carries 1
        // while gen_ is 2, so it does nothing and only the second reports.
        unsigned gen = ++gen_;
        // Decided at the request, so a configuration change during the delay does not affect this
        // load.
        bool fills = net_->config().fills(id_);
        // The callback holds a shared pointer, which keeps the ad alive until the delay is over
        // even if the game lets go of it.
        net_->afterLoadDelay([self = shared_from_this(), gen, fills] {
            if (self->gen_ != gen || self->state_ != AdState::Loading) return;
            if (fills) {
                self->state_ = AdState::Loaded;
                self->onAdLoaded.raise();
            } else {
                self->state_ = AdState::Idle;
                self->onAdFailedToLoad.raise(failure(self->id_));
            }
        });
    }
    bool isLoaded() const override { return state_ == AdState::Loaded && !stale_; }
    void show() override {
        if (!net_ || !isLoaded()) return;
        // Set before the event, so a handler that asks isLoaded() or calls show() again finds the
        // ad already used.
        state_ = AdState::Showing;
        onAdOpening.raise();
        net_->beginShow("interstitial", [self = shared_from_this()](bool) {
            // An ad destroyed during its show gets no closed event.
            if (self->state_ != AdState::Showing) return;
            self->state_ = AdState::Idle;  // an interstitial shows once
            self->onAdClosed.raise();
        });
    }
    void destroy() override { state_ = AdState::Destroyed; }

    // Called when the network goes away first; loadAd() and show() then do nothing instead of
    // using a dead pointer.
    void detach() { net_ = nullptr; }
    // Only a loaded ad goes stale. The state stays Loaded, but isLoaded() turns false and show()
    // is ignored until loadAd() is called again; a load still under way is not touched.
    void expire() { stale_ = stale_ || state_ == AdState::Loaded; }

private:
    SimulatedPrimaryAds* net_;
    std::string id_;
    AdState state_ = AdState::Idle;
    unsigned gen_ = 0;
    bool stale_ = false;
};

// --- rewarded video ------------------------------------------------------------------------

class SimulatedPrimaryAds::Rewarded : public RewardedVideoAd {
public:
    explicit Rewarded(SimulatedPrimaryAds& net) : net_(net) {}

    void loadAd(const AdRequest& request, const std::string& adUnitId) override {
        if (state_ == AdState::Showing) return;
        net_.recordRequest("rewarded", adUnitId, request);
        state_ = AdState::Loading;
        stale_ = false;
        unsigned gen = ++gen_;
        bool fills = net_.config().fills(adUnitId);
        // Captures a plain pointer because the network owns this object. Timers must therefore be
        // cleared before the network is destroyed, as the DeviceServices destructor does.
        net_.afterLoadDelay([this, gen, fills, adUnitId] {
            if (gen_ != gen || state_ != AdState::Loading) return;
            if (fills) {
                state_ = AdState::Loaded;
                onAdLoaded.raise();
            } else {
                state_ = AdState::Idle;
                onAdFailedToLoad.raise(failure(adUnitId));
            }
        });
    }
    bool isLoaded() const override { return state_ == AdState::Loaded && !stale_; }
    void show() override {
        if (!isLoaded()) return;
        state_ = AdState::Showing;
        onAdOpening.raise();
        net_.beginShow("rewarded", [this](bool watchedToEnd) {
            if (state_ != AdState::Showing) return;
            // Back to Idle before the events, because loadAd() ignores calls while showing and a
            // handler may want to load the next ad at once.
            state_ = AdState::Idle;
            // The reward comes before the closed event, and an ad closed early brings only the
            // latter.
            if (watchedToEnd) onAdRewarded.raise({{}, "coins", 1});
            onAdClosed.raise();
        });
    }
    void expire() { stale_ = stale_ || state_ == AdState::Loaded; }

private:
    SimulatedPrimaryAds& net_;
    AdState state_ = AdState::Idle;
    unsigned gen_ = 0;
    bool stale_ = false;
};

// --- primary network -----------------------------------------------------------------------

SimulatedPrimaryAds::SimulatedPrimaryAds(ServiceTimers& timers, std::function<double()> clock, PrimaryAdSimConfig config)
    : timers_(timers), clock_(std::move(clock)), config_(std::move(config)), rewarded_(std::make_unique<Rewarded>(*this)) {}

// The game may hold interstitials longer than the network lives. The list has only weak pointers,
// so ads already released are skipped.
SimulatedPrimaryAds::~SimulatedPrimaryAds() {
    for (auto& w : interstitials_)
        if (auto ad = w.lock()) ad->detach();
}

void SimulatedPrimaryAds::initialize(std::function<void(const AdInitStatus&)> onComplete) {
    ++initCount_;
    initialized_ = true;
    if (onComplete) postEvent([cb = std::move(onComplete)] { cb(AdInitStatus{}); });
}

std::shared_ptr<InterstitialAd> SimulatedPrimaryAds::createInterstitial(const std::string& adUnitId) {
    // Dropping released ads here keeps the list from growing with every ad created.
    std::erase_if(interstitials_, [](const std::weak_ptr<SimInterstitial>& w) { return w.expired(); });
    auto ad = std::make_shared<SimInterstitial>(this, adUnitId);
    interstitials_.push_back(ad);
    return ad;
}

RewardedVideoAd& SimulatedPrimaryAds::rewardedVideo() { return *rewarded_; }

void SimulatedPrimaryAds::recordRequest(const std::string& kind, const std::string& id, const AdRequest& request) {
    requests_.push_back({kind, id, request.nonPersonalized});
    logger().info("Ad network: " + kind + " request for \"" + id + "\" (" +
                  (request.nonPersonalized ? "non-personalised" : "personalised") + ")");
}

void SimulatedPrimaryAds::afterLoadDelay(std::function<void()> call) {
    timers_.after(clock_(), config_.loadDelay, std::move(call));
}

// Registers an open show and, unless the viewer is Manual, sets the timer that ends it. A Manual
// show stays open until closeShown() ends it.
void SimulatedPrimaryAds::beginShow(const std::string& kind, std::function<void(bool)> close) {
    unsigned long long id = nextShow_++;
    showing_.push_back({id, std::move(close), {kind, clock_(), config_.viewSeconds}});
    if (config_.viewer == AdViewerEnd::Manual) return;
    bool watched = config_.viewer == AdViewerEnd::WatchedToEnd;
    timers_.after(clock_(), config_.viewSeconds, [this, id, watched] { finishShow(id, watched); });
}

void SimulatedPrimaryAds::finishShow(unsigned long long id, bool watchedToEnd) {
    auto it = std::find_if(showing_.begin(), showing_.end(), [id](const Showing& s) { return s.id == id; });
    // Normal when closeShown() ended the show before its timer fired. Ids count up and are not
    // reused, so a late timer cannot end a different show.
    if (it == showing_.end()) return;
    // The callback is moved out and the entry erased before it is called, since its handlers may
    // start another show and change showing_.
    auto close = std::move(it->close);
    showing_.erase(it);
    close(watchedToEnd);
}

std::optional<ShownAd> SimulatedPrimaryAds::oldestShown() const {
    if (showing_.empty()) return std::nullopt;
    // New shows are appended, so the front is the one open longest.
    return showing_.front().ad;
}

bool SimulatedPrimaryAds::closeShown(bool watchedToEnd) {
    JournalGate gate(JournalKind::AdClosed, nullptr, [&] { return nlohmann::json{{"network", "primary"}, {"watched", watchedToEnd}}; });
    // A call the journal gate drops closes nothing and reports false, just as when no ad is open.
    if (gate.dropped()) return false;
    if (showing_.empty()) return false;
    finishShow(showing_.front().id, watchedToEnd);
    return true;
}

void SimulatedPrimaryAds::expireLoaded() {
    for (auto& w : interstitials_)
        if (auto ad = w.lock()) ad->expire();
    rewarded_->expire();
}

// --- fallback network ------------------------------------------------------------------------

SimulatedFallbackAds::SimulatedFallbackAds(ServiceTimers& timers, std::function<double()> clock, FallbackAdSimConfig config)
    : timers_(timers), clock_(std::move(clock)), config_(std::move(config)) {}

// Every call is recorded, even when it has no further effect. On a supported device the first one
// starts the delay and repeats are ignored. With an init delay of 1 and a ready delay of 2, a call
// at 10 seconds initialises at 11 and has placements ready at 13 at the earliest.
void SimulatedFallbackAds::initialize(const std::string& gameId, bool testMode) {
    initCalls_.push_back(gameId);
    lastTestMode_ = testMode;
    if (!config_.supported) {
        notify([](FallbackAdsListener& l) { l.OnFallbackAdsDidError("Ads are not supported on this device"); });
        return;
    }
    if (initialized_ || initPending_) return;
    initPending_ = true;
    timers_.after(clock_(), config_.initDelay, [this] {
        initPending_ = false;
        initialized_ = true;
        if (config_.fill)
            for (auto& p : config_.placements) scheduleReady(p, config_.readyDelay);
    });
}

// Skips both delays and does not ask whether the network fills. Timers set earlier may still fire;
// becomeReady() ignores a placement that is already ready.
void SimulatedFallbackAds::makeReadyNow() {
    initialized_ = true;
    initPending_ = false;
    for (auto& p : config_.placements) becomeReady(p);
}

void SimulatedFallbackAds::scheduleReady(const std::string& placement, double delay) {
    timers_.after(clock_(), delay, [this, placement] {
        // Unlike the primary network, fill is checked when the delay ends, so a change made
        // meanwhile counts.
        if (config_.fill) becomeReady(placement);
    });
}

void SimulatedFallbackAds::becomeReady(const std::string& placement) {
    // A placement is in ready_ at most once, so listeners are not told again about a fill that has
    // not been used.
    if (std::find(ready_.begin(), ready_.end(), placement) != ready_.end()) return;
    ready_.push_back(placement);
    notify([placement](FallbackAdsListener& l) { l.OnFallbackAdsReady(placement); });
}

bool SimulatedFallbackAds::isReady(const std::string& placementId) const {
    if (!config_.supported || !initialized_) return false;
    std::string p = placementOf(placementId);
    return std::find(ready_.begin(), ready_.end(), p) != ready_.end();
}

void SimulatedFallbackAds::show(const std::string& placementId) {
    std::string p = placementOf(placementId);
    // isReady() applies placementOf() a second time, so that function has to leave an already
    // converted name unchanged. A show that is not ready is reported through the listeners, not to
    // the caller.
    if (!isReady(p)) {
        notify([p](FallbackAdsListener& l) { l.OnFallbackAdsDidError("Placement \"" + p + "\" is not ready"); });
        return;
    }
    std::erase(ready_, p);  // each fill plays once
    shown_.push_back(p);
    unsigned long long id = nextShow_++;
    showing_.push_back({id, p, clock_()});
    logger().info("Fallback ad network: showing \"" + p + "\"");
    notify([p](FallbackAdsListener& l) { l.OnFallbackAdsDidStart(p); });
    // The result is fixed when the show starts. If closeShown() ends it earlier, the timer finds
    // no matching id and does nothing.
    if (!config_.manual)
        timers_.after(clock_(), config_.viewSeconds, [this, id, r = config_.result] { finishShow(id, r); });
}

void SimulatedFallbackAds::finishShow(unsigned long long id, FallbackShowResult result) {
    auto it = std::find_if(showing_.begin(), showing_.end(), [id](const Showing& s) { return s.id == id; });
    if (it == showing_.end()) return;
    // Copied because erasing the entry destroys the original, and both the listeners and the
    // refill still need the name.
    std::string p = it->placement;
    showing_.erase(it);
    notify([p, result](FallbackAdsListener& l) { l.OnFallbackAdsDidFinish(p, result); });
    scheduleReady(p, config_.readyDelay);
}

std::optional<ShownAd> SimulatedFallbackAds::oldestShown() const {
    if (showing_.empty()) return std::nullopt;
    return ShownAd{showing_.front().placement, showing_.front().since, config_.viewSeconds};
}

bool SimulatedFallbackAds::closeShown(FallbackShowResult result) {
    JournalGate gate(JournalKind::AdClosed, nullptr, [&] { return nlohmann::json{{"network", "fallback"}, {"result", static_cast<int>(result)}}; });
    if (gate.dropped()) return false;
    if (showing_.empty()) return false;
    finishShow(showing_.front().id, result);
    return true;
}

void SimulatedFallbackAds::addListener(ObjectRef owner, FallbackAdsListener* listener) {
    if (!listener) return;
    // Dead entries go first, so a new listener that happens to sit at a dead one's address is not
    // taken for a duplicate. A live listener added twice keeps its first registration and owner.
    std::erase_if(listeners_, [](const Listener& l) { return !l.alive(); });
    for (auto& l : listeners_)
        if (l.listener == listener) return;
    listeners_.push_back({nextListener_++, owner, owner.id().generation != 0, listener});
}

void SimulatedFallbackAds::removeListener(FallbackAdsListener* listener) {
    std::erase_if(listeners_, [listener](const Listener& l) { return l.listener == listener; });
}

std::size_t SimulatedFallbackAds::listenerCount() const {
    // Dead listeners are swept out only when another is added, so they have to be left out of the
    // count here.
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.alive(); }));
}

// Posts one event per listener and calls none directly, so listeners hear of a change after the
// method that caused it has gone on. The weak pointer tells a late event that the network is gone
// before it touches `this`.
void SimulatedFallbackAds::notify(std::function<void(FallbackAdsListener&)> call) {
    std::weak_ptr<bool> alive = alive_;
    for (auto& l : listeners_) {
        // Only a listener still registered at delivery hears it.
        auto deliver = [this, alive, id = l.id, call] {
            if (alive.expired()) return;
            // Looks up the id and not the pointer: a listener removed and added again has a new id
            // and does not hear news from before.
            for (auto& reg : listeners_)
                if (reg.id == id) {
                    FallbackAdsListener* target = reg.listener;
                    call(*target);
                    // Leaves the loop right after the call, because the listener may have added or
                    // removed registrations and so invalidated the iteration.
                    return;
                }
        };
        if (l.owned) postEvent(l.owner, deliver);
        else postEvent(deliver);
    }
}

}  // namespace gold
