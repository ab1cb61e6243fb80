/*
 * Covers the ads consent button, the launch counter behind the review prompt, and the daily
 * reminder. The first two load a small scene, act on it and read the stored preferences back. The
 * reminder tests mostly go through ReminderTest::start, which plays one launch of the game at a
 * chosen local time and returns the reminders left pending. Launches within a test share a data
 * directory, so reminders.json carries state from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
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
    // Starts from an answer already given, so the -1 below can come from nothing but the press.
    prefs().setInt("npa", 0);
    e->loadFromText(R"({"objects": [
      {"name": "Settings", "components": [{"type": "UIManager", "panelMenu": "Panel"}]},
      {"name": "Panel", "children": [{"name": "AdsSettings", "components": [
        {"type": "Button", "target": "Settings", "script": "UIManager", "operation": "OnUserClickAdsSettings"}]}]}]})",
                             "Settings.json", "Settings");
    ASSERT_TRUE(world::find("AdsSettings")->get<Button>()->press());
    EXPECT_EQ(prefs().getInt("npa"), -1);
    // The press asks for the scene change; one frame later the new scene is current.
    e.frames(1);
    ASSERT_EQ(e->current(), "Openloading");
    // At 60 frames a second this is one frame short of 3 s, which pins the popup to the very next
    // frame.
    e.frames(179);  // 3 s after the scene started
    EXPECT_FALSE(world::findAny("GDPR_popup")->activeFlag());
    e.frames(1);
    EXPECT_TRUE(world::findAny("GDPR_popup")->activeFlag());
    EXPECT_EQ(gameTime().timeScale(), 0.0f);
    EXPECT_EQ(e->application().orientation(), Orientation::LandscapeLeft);
}

TEST(ReviewPrompt, TheLaunchCountStaysAtItsTop) {
    ServicesEngine e;
    // The largest 32-bit signed value: one more launch added to it would overflow.
    prefs().setInt("TimesLaunched", 2147483647);
    e->loadFromText(R"({"objects": [{"name": "R", "components": [{"type": "RManager"}]}]})", "R.json", "R");
    e.frames(2);
    EXPECT_EQ(prefs().getInt("TimesLaunched"), 2147483647);
    EXPECT_EQ(e.services().reviewRequests(), 0);
}

// Runs with the local time zone set to one that changes its clocks.
struct InZone {
    // These two are initialised before the constructor body runs, so they hold the outer zone. The
    // text is copied because setenv may invalidate the pointer getenv returned.
    std::string old = std::getenv("TZ") ? std::getenv("TZ") : "";
    // Tells an unset TZ from an empty one, which the C library treats differently.
    bool had = std::getenv("TZ") != nullptr;
    explicit InZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // The zone belongs to the whole process, so leaving it changed would shift local times in
    // later tests.
    ~InZone() {
        if (had) ::setenv("TZ", old.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
};

struct ReminderTest : ::testing::Test {
    TempDir data;
    // Reads the text in the zone in force at the call, so an InZone must already exist when it
    // should apply.
    DeviceClock::time_point at(const char* local) { return parseLocalTime(local); }

    // The engine is local and ends with the call, as if the game were closed; the list is returned
    // by value and outlives it.
    std::vector<DesktopNotifications::Entry> start(const char* localNow, const std::string& settings = {}) {
        ServicesEngine e(settings, data.path);
        // The clock is set before the component starts, since the reminder is timed from it.
        e.services().setClock(at(localNow));
        e->loadFromText(R"({"objects": [{"name": "N", "components": [{"type": "mobilenotifis"}]}]})", "N.json", "N");
        e->runPendingStarts();
        auto& channels = e.services().notifications().channels();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The check below then keeps at() from throwing on an empty map.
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

    // The second launch replaces the first reminder: 12:00 plus 21 hours is 09:00, and the one for
    // 07:00 is gone.
    auto second = start("2026-12-23T12:00");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].fireTime, at("2026-12-24T09:00"));
    EXPECT_TRUE(std::filesystem::exists(data.path / "reminders.json"));
}

TEST_F(ReminderTest, TwentyOneHoursAheadOnTheLocalClockAcrossAClockChange) {
    // Central European time: clocks go forward at 02:00 on 2026-03-29 and back at 03:00 on 2026-10-25.
    InZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* now;
        const char* due;
    };
    // The due time is counted on the wall clock, not in elapsed hours. From 10:00 to 07:00 is 20
    // real hours in March and 22 in October, so adding a plain 21 hours would give 08:00 and
    // 06:00.
    for (auto [now, due] : {Case{"2026-03-28T10:00", "2026-03-29T07:00"}, Case{"2026-10-24T10:00", "2026-10-25T07:00"},
                            Case{"2026-12-23T10:00", "2026-12-24T07:00"}}) {
        // Removes the previous case's reminder, so each case starts from an empty directory.
        for (auto& f : std::filesystem::directory_iterator(data.path)) std::filesystem::remove(f.path());
        auto pending = start(now);
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(localTimeText(pending[0].fireTime), std::string(due) + ":00") << now;
    }
}

TEST_F(ReminderTest, WhereTheStatusIsNotToldOldRemindersStay) {
    start("2026-12-23T10:00", "[device]\nnotifications_report_status = false\n");
    auto second = start("2026-12-23T12:00", "[device]\nnotifications_report_status = false\n");
    // Without a status to go by, the second launch adds its reminder beside the first.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].fireTime, at("2026-12-24T07:00"));
    EXPECT_EQ(second[1].fireTime, at("2026-12-24T09:00"));
}

TEST_F(ReminderTest, ADamagedFileIsKeptAsideAndTheGameGoesOn) {
    // Numbers are passed as text so that values no int could hold can be written into the JSON.
    auto entry = [](const char* id, const char* epoch) {
        return std::string(R"({"id": )") + id + R"(, "channel": "channel_id", "title": "t", "text": "x", "fire_epoch": )" +
               epoch + "}";
    };
    // Among the cases, 2147483648 is one above the int range and 4294967297 would become 1 if cut
    // to 32 bits.
    for (const std::string& damaged : std::vector<std::string>{"{ not json",
                                R"({"next_id": 2147483648, "notifications": []})",
                                R"({"next_id": 2.5, "notifications": []})",
                                R"({"next_id": 1, "notifications": [)" + entry("4294967297", "0") + "]}",
                                R"({"next_id": 1, "notifications": [)" + entry("1", "99999999999999") + "]}",
                                R"({"next_id": 1, "notifications": [)" + entry("1", "1e300") + "]}"}) {
        // Also removes the copy set aside by the previous case, which would otherwise satisfy the
        // check below.
        for (auto& f : std::filesystem::directory_iterator(data.path)) std::filesystem::remove(f.path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the launch reads it.
        std::ofstream(data.path / "reminders.json") << damaged;
        auto pending = start("2026-12-23T10:00");
        EXPECT_EQ(pending.size(), 1u) << damaged;
        bool keptAside = false;
        for (auto& f : std::filesystem::directory_iterator(data.path))
            keptAside = keptAside || f.path().filename().string().rfind("reminders.json.damaged-", 0) == 0;
        EXPECT_TRUE(keptAside) << damaged;
    }
}

TEST_F(ReminderTest, IdsAtTheTopStartAgainFromTheLowestFree) {
    // The highest id is both next and taken, so counting on would overflow. Status reports are off
    // so that the stored reminder stays and keeps its id in use.
    std::ofstream(data.path / "reminders.json") << R"({"next_id": 2147483647, "notifications": [{"id": 2147483647,
        "channel": "channel_id", "title": "t", "text": "x", "fire_epoch": 4102444800}]})";
    auto pending = start("2026-12-23T10:00", "[device]\nnotifications_report_status = false\n");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, 2147483647);
    EXPECT_EQ(pending[1].id, 1);
}

TEST_F(ReminderTest, AReminderThatComesDueIsShownOnce) {
    // Uses its own engine because start() would end it before the reminder comes due.
    ServicesEngine e({}, data.path);
    e.services().setClock(at("2026-12-23T10:00"));
    auto& n = e.services().notifications();
    n.registerChannel({"channel_id", "Notification Channel", "Reminder notifications"});
    int id = n.send({"Soon", "now", at("2026-12-23T10:00") + std::chrono::seconds(1), {}}, "channel_id");
    EXPECT_EQ(n.status(id), NotificationStatus::Scheduled);
    e.seconds(1.5);
    EXPECT_EQ(n.status(id), NotificationStatus::Delivered);
    // A further second gives a repeated delivery the chance to show up in the count.
    e.seconds(1);
    EXPECT_EQ(e.count("Notification: Soon / now"), 1u);
    n.cancelAllDisplayed();
    EXPECT_EQ(n.status(id), NotificationStatus::Unknown);
}

}  // namespace
}  // namespace gold::test
