/*
 * Implements the platform's device functions by passing them on to the running engine's
 * DeviceServices, so they need an engine with those services installed. The local-time arithmetic
 * and the status names work without it.
 */
#include "platform/Device.h"

#include <ctime>

#include "engine/services/DeviceServices.h"

namespace gold {

Reachability internetReachability() { return deviceServices().reachability(); }
DeviceClock::time_point deviceNow() { return deviceServices().wallClock(); }

// Moves the local clock reading, not the elapsed time: 10:00 plus 1440 minutes is 10:00 the next
// day, even across a daylight saving change. mktime() carries the surplus minutes into hours and
// days, and the part below a second is put back at the end.
DeviceClock::time_point addLocalMinutes(DeviceClock::time_point t, int minutes) {
    std::time_t tt = DeviceClock::to_time_t(t);
    auto fraction = t - DeviceClock::from_time_t(tt);
    std::tm tm{};
    localtime_r(&tt, &tm);
    tm.tm_min += minutes;
    tm.tm_isdst = -1;  // the offset of the day it lands on
    std::time_t later = std::mktime(&tm);
    if (later == -1) return t + std::chrono::minutes(minutes);
    return DeviceClock::from_time_t(later) + fraction;
}
Notifications& notifications() { return deviceServices().notifications(); }

namespace {
class DesktopReviewClient : public ReviewClient {
public:
    ReviewOperation requestReviewFlow() override { return deviceServices().requestReview(); }
    ReviewOperation launchReviewFlow(const ReviewTicket& ticket) override { return deviceServices().launchReview(ticket); }
};
}  // namespace

std::unique_ptr<ReviewClient> makeReviewClient() { return std::make_unique<DesktopReviewClient>(); }

const char* toString(NotificationStatus s) {
    switch (s) {
        case NotificationStatus::Unavailable: return "unavailable";
        case NotificationStatus::Unknown: return "unknown";
        case NotificationStatus::Scheduled: return "scheduled";
        case NotificationStatus::Delivered: return "delivered";
    }
    return "unknown";
}

}  // namespace gold
