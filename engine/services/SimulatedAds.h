#pragma once
// The simulated ad networks of desktop and headless runs. They answer like the phone SDKs: loads
// complete after a delay, shown ads close after the viewer is done, every event is queued for the
// main thread. Each request is recorded so tests can read what the game asked for.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdSimConfig.h"
#include "engine/services/ServiceTimers.h"
#include "platform/Ads.h"

namespace gold {

struct AdRequestRecord {
    std::string kind;  // "interstitial" or "rewarded"
    std::string adUnitId;
    bool nonPersonalized = false;
};

class SimInterstitial;

// An ad on screen, as the desktop's ad view shows it.
struct ShownAd {
    std::string kind;  // "interstitial", "rewarded", or the fallback placement
    double since = 0;  // the services' clock when it opened
    double viewSeconds = 0;
};

class SimulatedPrimaryAds : public PrimaryAds {
public:
    SimulatedPrimaryAds(ServiceTimers& timers, std::function<double()> clock, PrimaryAdSimConfig config);
    ~SimulatedPrimaryAds() override;

    void initialize(std::function<void(const AdInitStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& rewardedVideo() override;

    PrimaryAdSimConfig& config() { return config_; }
    const std::vector<AdRequestRecord>& requests() const { return requests_; }
    int initializeCount() const { return initCount_; }
    // Ads on screen now.
    std::size_t showingCount() const { return showing_.size(); }
    // The oldest ad on screen; empty when none shows.
    std::optional<ShownAd> oldestShown() const;
    // Ends the oldest ad on screen, as the viewer would; false when none shows.
    bool closeShown(bool watchedToEnd);
    // Loaded ads go stale (they report not loaded from now on).
    void expireLoaded();

    // Used by the ad objects.
    void recordRequest(const std::string& kind, const std::string& id, const AdRequest& request);
    void afterLoadDelay(std::function<void()> call);
    void beginShow(const std::string& kind, std::function<void(bool watchedToEnd)> close);

private:
    class Rewarded;
    ServiceTimers& timers_;
    std::function<double()> clock_;
    PrimaryAdSimConfig config_;
    std::vector<AdRequestRecord> requests_;
    std::vector<std::weak_ptr<SimInterstitial>> interstitials_;
    std::unique_ptr<Rewarded> rewarded_;
    struct Showing {
        unsigned long long id;
        std::function<void(bool)> close;
        ShownAd ad;
    };
    std::deque<Showing> showing_;
    unsigned long long nextShow_ = 1;
    int initCount_ = 0;
    bool initialized_ = false;
    void finishShow(unsigned long long id, bool watchedToEnd);
};

class SimulatedFallbackAds : public FallbackAds {
public:
    SimulatedFallbackAds(ServiceTimers& timers, std::function<double()> clock, FallbackAdSimConfig config);

    bool isSupported() const override { return config_.supported; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId = {}) const override;
    void show(const std::string& placementId = {}) override;
    void addListener(ObjectRef owner, FallbackAdsListener* listener) override;
    void removeListener(FallbackAdsListener* listener) override;

    FallbackAdSimConfig& config() { return config_; }
    // Marks the network initialised with its placements ready now (a network started earlier in
    // the process).
    void makeReadyNow();
    std::size_t listenerCount() const;
    const std::vector<std::string>& initializedWith() const { return initCalls_; }
    bool lastTestMode() const { return lastTestMode_; }
    const std::vector<std::string>& shown() const { return shown_; }
    bool showing() const { return !showing_.empty(); }
    std::optional<ShownAd> oldestShown() const;
    // Ends the oldest show with this result; false when none shows.
    bool closeShown(FallbackShowResult result);

private:
    std::string placementOf(const std::string& id) const { return id.empty() ? config_.defaultPlacement : id; }
    void becomeReady(const std::string& placement);
    void scheduleReady(const std::string& placement, double delay);
    void finishShow(unsigned long long id, FallbackShowResult result);
    void notify(std::function<void(FallbackAdsListener&)> call);

    ServiceTimers& timers_;
    std::function<double()> clock_;
    FallbackAdSimConfig config_;
    bool initialized_ = false;
    bool initPending_ = false;
    std::vector<std::string> ready_;
    std::vector<std::string> initCalls_;
    bool lastTestMode_ = false;
    std::vector<std::string> shown_;
    struct Listener {
        unsigned long long id;
        ObjectRef owner;
        bool owned;
        FallbackAdsListener* listener;
        bool alive() const { return !owned || bool(owner); }
    };
    std::vector<Listener> listeners_;
    unsigned long long nextListener_ = 1;
    struct Showing {
        unsigned long long id;
        std::string placement;
        double since = 0;
    };
    std::deque<Showing> showing_;
    unsigned long long nextShow_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gold
