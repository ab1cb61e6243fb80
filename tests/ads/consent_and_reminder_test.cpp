#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/DesktopNotifications.h"
#include "platform/Preferences.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/services/ServicesEngine.h"

namespace gold::test {
namespace {

TEST(Consent, TheAdsSettingsButtonAsksAgain) {
    // The identifiers are fetched from a closed loopback port: no request leaves the machine.
    std::string nowhere = "http://127.0.0.1:9/id.txt";
    ServicesEngine e("[device]\nreachability = \"lan\"\n[ids]\napp_url = \"" + nowhere + "\"\ninterstitial_url = \"" +
                     nowhere + "\"\nrewarded_url = \"" + nowhere + "\"\n");
    prefs().setInt("npa", 0);
    e->loadFromText(R"({"objects": [
      {"name": "Settings", "components": [{"type": "UIManager", "panelMenu": "Panel"}]},
      {"name": "Panel", "children": [{"name": "AdsSettings", "components": [
        {"type": "Button", "target": "Settings", "script": "UIManager", "operation": "OnUserClickAdsSettings"}]}]}]})",
                             "Settings.json", "Settings");
    ASSERT_TRUE(world::find("AdsSettings")->get<Button>()->press());
    EXPECT_EQ(prefs().getInt("npa"), -1);
    e.frames(1);
    ASSERT_EQ(e->current(), "Openloading");
    e.frames(179);  // 3 s after the scene started
    EXPECT_FALSE(world::findAny("GDPR_popup")->activeFlag());
    e.frames(1);
    EXPECT_TRUE(world::findAny("GDPR_popup")->activeFlag());
    EXPECT_EQ(gameTime().timeScale(), 0.0f);
    EXPECT_EQ(e->application().orientation(), Orientation::LandscapeLeft);
}

struct ReminderTest : ::testing::Test {
    TempDir data;
    DeviceClock::time_point at(const char* local) { return parseLocalTime(local); }

    std::vector<DesktopNotifications::Entry> start(const char* localNow, const std::string& settings = {}) {
        ServicesEngine e(settings, data.path);
        e.services().setClock(at(localNow));
        e->loadFromText(R"({"objects": [{"name": "N", "components": [{"type": "mobilenotifis"}]}]})", "N.json", "N");
        e->runPendingStarts();
        auto& channels = e.services().notifications().channels();
        EXPECT_EQ(channels.size(), 1u);
        if (!channels.empty()) {
            const NotificationChannel& c = channels.at("channel_id");
            EXPECT_EQ(c.name, "Notification Channel");
            EXPECT_EQ(c.description, "Reminder notifications");
            EXPECT_EQ(static_cast<int>(c.importance), 3);
            EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
        }
        return e.services().notifications().pending();
    }
};

TEST_F(ReminderTest, EachStartLeavesOneReminderTwentyOneHoursAhead) {
    auto first = start("2026-12-23T10:00");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].fireTime, at("2026-12-24T07:00"));
    EXPECT_EQ(first[0].title, "Hey! Is the game hard for you? ");
    EXPECT_EQ(first[0].text, "Come back show us your skills!");
    EXPECT_EQ(first[0].channel, "channel_id");

    auto second = start("2026-12-23T12:00");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].fireTime, at("2026-12-24T09:00"));
    EXPECT_TRUE(std::filesystem::exists(data.path / "reminders.json"));
}

TEST_F(ReminderTest, WhereTheStatusIsNotToldOldRemindersStay) {
    start("2026-12-23T10:00", "[device]\nnotifications_report_status = false\n");
    auto second = start("2026-12-23T12:00", "[device]\nnotifications_report_status = false\n");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].fireTime, at("2026-12-24T07:00"));
    EXPECT_EQ(second[1].fireTime, at("2026-12-24T09:00"));
}

TEST_F(ReminderTest, ADamagedFileIsKeptAsideAndTheGameGoesOn) {
    std::ofstream(data.path / "reminders.json") << "{ not json";
    auto pending = start("2026-12-23T10:00");
    EXPECT_EQ(pending.size(), 1u);
    bool keptAside = false;
    for (auto& f : std::filesystem::directory_iterator(data.path))
        keptAside = keptAside || f.path().filename().string().rfind("reminders.json.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(ReminderTest, AReminderThatComesDueIsShownOnce) {
    ServicesEngine e({}, data.path);
    e.services().setClock(at("2026-12-23T10:00"));
    auto& n = e.services().notifications();
    n.registerChannel({"channel_id", "Notification Channel", "Reminder notifications"});
    int id = n.send({"Soon", "now", at("2026-12-23T10:00") + std::chrono::seconds(1), {}}, "channel_id");
    EXPECT_EQ(n.status(id), NotificationStatus::Scheduled);
    e.seconds(1.5);
    EXPECT_EQ(n.status(id), NotificationStatus::Delivered);
    e.seconds(1);
    EXPECT_EQ(e.count("Notification: Soon / now"), 1u);
    n.cancelAllDisplayed();
    EXPECT_EQ(n.status(id), NotificationStatus::Unknown);
}

}  // namespace
}  // namespace gold::test
