#pragma once
// Local notifications on desktop: pending reminders are kept in a file beside the preferences
// and reported scheduled until their time comes; then they count as delivered.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace gold {

class DesktopNotifications : public Notifications {
public:
    // An empty file keeps the reminders in memory. Without `reportStatus` every status is unknown,
    // as on devices whose service does not tell.
    DesktopNotifications(std::filesystem::path file, std::function<DeviceClock::time_point()> clock, bool reportStatus,
                         bool save = true);

    void cancelAllDisplayed() override;
    void registerChannel(const NotificationChannel& channel) override;
    int send(const LocalNotification& notification, const std::string& channelId) override;
    NotificationStatus status(int id) const override;
    void cancelAll() override;

    struct Entry {
        int id = 0;
        std::string channel;
        std::string title;
        std::string text;
        DeviceClock::time_point fireTime;
        bool displayed = false;
    };
    // Reminders whose time has not come yet.
    std::vector<Entry> pending() const;
    const std::vector<Entry>& all() const { return entries_; }
    const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
    // Shows (logs) the reminders that have come due.
    void deliverDue();
    void setReportStatus(bool on) { reportStatus_ = on; }
    const std::filesystem::path& file() const { return file_; }

    // What the reminders file holds; throws on a damaged file, naming what is wrong.
    struct Saved {
        std::vector<Entry> entries;
        int nextId = 1;
    };
    static Saved parse(const std::string& text);

private:
    void load();
    int allocateId();
    void save() const;

    std::filesystem::path file_;
    std::function<DeviceClock::time_point()> clock_;
    bool reportStatus_;
    bool save_;
    std::vector<Entry> entries_;
    std::map<std::string, NotificationChannel> channels_;
    int nextId_ = 1;
};

// "2026-12-23T07:00:00" in local time.
std::string localTimeText(DeviceClock::time_point t);
// Reads the same form; throws std::invalid_argument on anything else.
DeviceClock::time_point parseLocalTime(const std::string& text);

}  // namespace gold
