/*
 * Clears the displayed notifications, registers the channel and only then sends the reminder,
 * because send names that channel by its id.
 */
#include "game/ads/mobilenotifis.h"

#include "platform/Device.h"

namespace gold {

namespace {
constexpr const char* kChannelId = "channel_id";

LocalNotification reminder() {
    LocalNotification n;
    n.title = "Hey! Is the game hard for you? ";
    n.text = "Come back show us your skills!";
    // 1260 minutes are 21 hours: a launch at 10:00 sets the reminder for 07:00 the next day.
    n.fireTime = addLocalMinutes(deviceNow(), 1260);
    return n;
}
}  // namespace

void mobilenotifis::start() {
    Notifications& service = notifications();
    service.cancelAllDisplayed();
    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Notification Channel";
    channel.description = "Reminder notifications";
    channel.importance = NotificationImportance::Default;
    service.registerChannel(channel);

    LocalNotification n = reminder();
    int id = service.send(n, kChannelId);
    // Where the service tells, the reminders of earlier launches go and one stays.
    if (service.status(id) == NotificationStatus::Scheduled) {
        // The reminder just sent is cancelled with the rest, so it has to be sent again.
        service.cancelAll();
        service.send(n, kChannelId);
    }
}

}  // namespace gold
