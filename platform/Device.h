#pragma once
// Device services: reachability, the store's review flow, local notifications and the clock.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gold {

// --- reachability -----------------------------------------------------------------------

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };
Reachability internetReachability();

// --- clock ------------------------------------------------------------------------------

using DeviceClock = std::chrono::system_clock;
// The device's wall clock (tests set it).
DeviceClock::time_point deviceNow();
// The same local wall-clock time `minutes` later: across a daylight-saving change, 10:00 plus
// 1260 minutes is still 07:00 the next day.
DeviceClock::time_point addLocalMinutes(DeviceClock::time_point t, int minutes);

// --- store review flow ------------------------------------------------------------------

enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow };

// Proof that the store is ready to show its review flow.
struct ReviewTicket {
    std::uint64_t id = 0;
};

// Completes in a later frame; awaitable from a timed sequence.
class ReviewOperation {
public:
    ReviewOperation() : state_(std::make_shared<State>()) {}
    bool isDone() const { return state_->done; }
    ReviewErrorCode error() const { return state_->error; }
    const std::optional<ReviewTicket>& ticket() const { return state_->ticket; }

    // Service side.
    void complete(ReviewErrorCode error, std::optional<ReviewTicket> ticket = {}) const {
        state_->error = error;
        state_->ticket = ticket;
        state_->done = true;
    }

private:
    struct State {
        bool done = false;
        ReviewErrorCode error = ReviewErrorCode::NoError;
        std::optional<ReviewTicket> ticket;
    };
    std::shared_ptr<State> state_;
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual ReviewOperation requestReviewFlow() = 0;
    // Whether the store shows anything is the store's decision; this only completes.
    virtual ReviewOperation launchReviewFlow(const ReviewTicket& ticket) = 0;
};

std::unique_ptr<ReviewClient> makeReviewClient();

// --- local notifications ----------------------------------------------------------------

enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };
const char* toString(NotificationStatus status);

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
};

struct LocalNotification {
    std::string title;
    std::string text;
    DeviceClock::time_point fireTime;
    std::optional<std::chrono::seconds> repeatInterval;  // none: fires once
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void cancelAllDisplayed() = 0;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // Returns the new notification's identifier.
    virtual int send(const LocalNotification& notification, const std::string& channelId) = 0;
    virtual NotificationStatus status(int id) const = 0;
    // Scheduled and displayed alike.
    virtual void cancelAll() = 0;
};

Notifications& notifications();

}  // namespace gold
