#include "platform/Device.h"

#include "engine/services/DeviceServices.h"

namespace gold {

Reachability internetReachability() { return deviceServices().reachability(); }
DeviceClock::time_point deviceNow() { return deviceServices().wallClock(); }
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
