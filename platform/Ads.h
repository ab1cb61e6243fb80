#pragma once
// The two ad networks as the game sees them. On phones they are the networks' own SDKs; on
// desktop and in tests they are simulated by the engine. Every event reaches its handlers on the
// main thread, between frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

namespace gold {

// What an ad event carries; the game does not read it, but a handler may log it.
struct AdEventArgs {
    std::string message;     // failure details
    std::string rewardType;  // reward details
    double rewardAmount = 0;
};

using AdSubscription = std::uint64_t;

// One event of an ad object. Handlers belong to an owner object: the handler of an owner that is
// gone by delivery time is never called, nor is one unsubscribed before delivery. A copy is a
// handle to the same handlers, so a subscriber may keep one to unsubscribe later.
class AdEvent {
public:
    using Handler = std::function<void(const AdEventArgs&)>;
    AdEvent();
    AdSubscription subscribe(ObjectRef owner, Handler handler);
    void unsubscribe(AdSubscription id);
    std::size_t handlerCount() const;

    // Network side: queues one delivery per handler subscribed now.
    void raise(const AdEventArgs& args = {}) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

struct AdRequest {
    bool nonPersonalized = false;
    std::vector<std::string> keywords;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(std::string keyword) {
        request_.keywords.push_back(std::move(keyword));
        return *this;
    }
    // Asks for ads that are not personalised to the player.
    AdRequestBuilder& setNonPersonalized(bool on) {
        request_.nonPersonalized = on;
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

// A full-screen ad, one object per request.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& adUnitId() const = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;

    AdEvent onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed;
};

// The one rewarded-video object of the process.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    AdEvent onAdLoaded, onAdFailedToLoad, onAdOpening, onAdRewarded, onAdClosed;
};

struct AdInitStatus {
    bool ready = true;
};

class PrimaryAds {
public:
    virtual ~PrimaryAds() = default;
    // The callback runs between frames whether or not the network was initialised before; it
    // has no owner, so it must not touch a script.
    virtual void initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual RewardedVideoAd& rewardedVideo() = 0;
};

// --- fallback network ------------------------------------------------------------------

enum class FallbackShowResult { Failed, Skipped, Finished };
const char* toString(FallbackShowResult result);

class FallbackAdsListener {
public:
    virtual ~FallbackAdsListener() = default;
    virtual void OnFallbackAdsReady(const std::string& placementId) = 0;
    virtual void OnFallbackAdsDidError(const std::string& message) = 0;
    virtual void OnFallbackAdsDidStart(const std::string& placementId) = 0;
    virtual void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result) = 0;
};

class FallbackAds {
public:
    virtual ~FallbackAds() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // An empty placement stands for the network's default placement.
    virtual bool isReady(const std::string& placementId = {}) const = 0;
    virtual void show(const std::string& placementId = {}) = 0;
    // The listener is told nothing once its owner object is gone.
    virtual void addListener(ObjectRef owner, FallbackAdsListener* listener) = 0;
    virtual void removeListener(FallbackAdsListener* listener) = 0;
};

// The networks of the running engine.
PrimaryAds& primaryAds();
FallbackAds& fallbackAds();

}  // namespace gold
