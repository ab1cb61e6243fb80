#pragma once
// The device as desktop and headless runs see it: the simulated ad networks, reachability, the
// store's review flow, local notifications and the wall clock. Settings give the behaviour;
// tests and scenarios change it on the running engine.
#include <functional>
#include <memory>
#include <optional>

#include "engine/Module.h"
#include "engine/services/DesktopNotifications.h"
#include "engine/services/ServiceTimers.h"
#include "engine/services/SimulatedAds.h"
#include "platform/Device.h"

namespace gold {

class Engine;

struct DeviceConfig {
    std::optional<Reachability> forcedReachability;  // none: ask the desktop
    ReviewErrorCode reviewRequestOutcome = ReviewErrorCode::NoError;
    bool notificationsReportStatus = true;
};
DeviceConfig readDeviceConfig(const class Settings& s);

// "none", "carrier", "lan" or "auto" (nullopt); throws std::invalid_argument otherwise.
std::optional<Reachability> parseReachability(const std::string& text);
ReviewErrorCode parseReviewOutcome(const std::string& text);

class DeviceServices : public EngineModule {
public:
    explicit DeviceServices(Engine& engine);
    ~DeviceServices() override;

    void poll() override;

    SimulatedPrimaryAds& primary() { return *primary_; }
    SimulatedFallbackAds& fallback() { return *fallback_; }
    DesktopNotifications& notifications() { return *notifications_; }
    DeviceConfig& config() { return config_; }
    ServiceTimers& timers() { return timers_; }
    double now() const;  // the services' clock: unscaled engine seconds

    Reachability reachability();
    void setReachability(std::optional<Reachability> forced) { config_.forcedReachability = forced; }

    // The wall clock: fixed at `start` and then running with the engine's unscaled time.
    void setClock(DeviceClock::time_point start);
    DeviceClock::time_point wallClock() const;

    // Review flow.
    int reviewRequests() const { return reviewRequests_; }
    int reviewLaunches() const { return reviewLaunches_; }
    ReviewOperation requestReview();
    ReviewOperation launchReview(const ReviewTicket& ticket);

private:
    Engine& engine_;
    ServiceTimers timers_;
    DeviceConfig config_;
    std::unique_ptr<SimulatedPrimaryAds> primary_;
    std::unique_ptr<SimulatedFallbackAds> fallback_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::optional<std::pair<DeviceClock::time_point, double>> clockBase_;
    std::optional<Reachability> desktopAnswer_;
    double desktopAnsweredAt_ = -1;
    int reviewRequests_ = 0;
    int reviewLaunches_ = 0;
    std::uint64_t nextTicket_ = 1;
};

// The running engine's device services; aborts with a message when none are installed.
DeviceServices& deviceServices();

// Changes made by a scenario describe the device, so they outlive a relaunch of the game: each
// is applied now and again to every engine that gets the services afterwards.
void addDeviceOverride(std::function<void(DeviceServices&)> change);
void clearDeviceOverrides();

// The desktop's own answer: a network interface that is up, other than loopback.
Reachability desktopReachability();

}  // namespace gold
