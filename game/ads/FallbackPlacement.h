#pragma once
// A member's use of the fallback network: starting it after a failed primary load (ADNETSTART),
// showing a rewarded or interstitial placement instead, and listening for the show's end. The
// member gives the notifications' effects.
#include <functional>
#include <string>

#include "platform/Ads.h"
#include "platform/Script.h"
#include "platform/Sequence.h"

namespace gold {

class FallbackPlacement : public FallbackAdsListener {
public:
    struct Handlers {
        std::function<void(const std::string& placementId)> ready, start;
        std::function<void(const std::string& message)> error;
        std::function<void(const std::string& placementId, FallbackShowResult result)> finish;
    };

    // A listening member registers with the network when it starts it.
    FallbackPlacement(Script& owner, bool listening, std::string placementId)
        : myPlacementId(std::move(placementId)), owner_(&owner), listening_(listening) {}
    FallbackPlacement(const FallbackPlacement&) = delete;
    FallbackPlacement& operator=(const FallbackPlacement&) = delete;

    void setHandlers(Handlers h) { handlers_ = std::move(h); }
    // A member that hears only how a show ends, in its OnFallbackAdsDidFinish.
    template <class Member>
    static Handlers finishOf(Member& m) {
        Handlers h;
        h.finish = [&m](const std::string& p, FallbackShowResult r) { m.OnFallbackAdsDidFinish(p, r); };
        return h;
    }
    void setListening(bool on) { listening_ = on; }

    std::string AndroidID;      // the network's game identifier; the setting when left empty
    std::string myPlacementId;  // "rewardedVideo", or "video" for the interstitial fallback

    // Runs ADNETSTART on the member's object.
    void start();
    // A member's answer to a failed primary load: start() between the two lines that say so.
    void startAfterFailedLoad();
    // Registers a listening member, then initialises a supported network; on a device where it is
    // not supported, waits in steps of 0.5 s until it reports itself initialised and ready.
    Sequence ADNETSTART();

    // Logs `line`, then shows myPlacementId if it is ready; otherwise logs the not-ready line and
    // returns false for the member's own effect.
    bool showRewardedVideo(const std::string& line);
    // The same with the network's default placement.
    bool showInterstitial(const std::string& line);

    void registerListener();
    void unregisterListener();
    bool registered() const { return registered_; }
    // The member's object is going.
    void cleanUp() { unregisterListener(); }

    // The warning of a show that ended with an error.
    static void logIfFailed(FallbackShowResult result);

    void OnFallbackAdsReady(const std::string& placementId) override;
    void OnFallbackAdsDidError(const std::string& message) override;
    void OnFallbackAdsDidStart(const std::string& placementId) override;
    void OnFallbackAdsDidFinish(const std::string& placementId, FallbackShowResult result) override;

private:
    Script* owner_;
    bool listening_;
    bool registered_ = false;
    Handlers handlers_;
};

}  // namespace gold
