/*
 * Keeps local reminders in a list and writes that list to a JSON file when sending, cancelling or
 * displaying changes it, provided there is a file name and saving is on. The constructor reads the
 * file back through parse(), which checks the whole text before load() takes over anything from
 * it. Whether a reminder is due is worked out by comparing its fire time with the clock function
 * passed in; deliverDue() has to be called regularly to log the due ones. Two free functions turn
 * clock times into local date text and back.
 */
#include "engine/services/DesktopNotifications.h"

#include "engine/AtomicFile.h"
#include "engine/JsonNumbers.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace gold {

namespace fs = std::filesystem;

std::string localTimeText(DeviceClock::time_point t) {
    std::time_t tt = DeviceClock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

DeviceClock::time_point parseLocalTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M");
    if (in.fail()) throw std::invalid_argument("\"" + text + "\" is not a local time like 2026-12-23T10:00");
    int seconds = 0;
    // Seconds are optional. "T10:00" and "T10:00:30" pass, "T10:00:" fails the number read, and
    // "T10:00:30.5" is refused further down because ".5" is left over.
    if (in.peek() == ':') {
        in.get();
        in >> seconds;
        if (in.fail() || seconds < 0 || seconds > 60) throw std::invalid_argument("\"" + text + "\" has bad seconds");
    }
    if (!in.eof() && in.peek() != EOF) throw std::invalid_argument("\"" + text + "\" is not a local time like 2026-12-23T10:00");
    // The clock counts nanoseconds: it holds about 1678 to 2262.
    if (tm.tm_year < 0 || tm.tm_year > 2200 - 1900)
        throw std::invalid_argument("\"" + text + "\" is outside the clock's range (years 1900 to 2200)");
    tm.tm_sec = seconds;
    // A negative value lets mktime() work out whether daylight saving holds on that date; 0 would
    // read a summer time as standard time.
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == -1) throw std::invalid_argument("\"" + text + "\" is not a valid local time");
    return DeviceClock::from_time_t(tt);
}

DesktopNotifications::DesktopNotifications(fs::path file, std::function<DeviceClock::time_point()> clock, bool reportStatus,
                                           bool save)
    : file_(std::move(file)), clock_(std::move(clock)), reportStatus_(reportStatus), save_(save) {
    if (!file_.empty()) load();
}

void DesktopNotifications::cancelAllDisplayed() {
    auto before = entries_.size();
    std::erase_if(entries_, [](const Entry& e) { return e.displayed; });
    if (entries_.size() != before) save();
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) { channels_[channel.id] = channel; }

// An unregistered channel only brings a warning, and the reminder is stored all the same. A fire
// time already past is accepted too: the next deliverDue() shows it.
int DesktopNotifications::send(const LocalNotification& n, const std::string& channelId) {
    if (!channels_.count(channelId))
        logger().warning("notification sent on channel \"" + channelId + "\", which is not registered");
    Entry e;
    e.id = allocateId();
    e.channel = channelId;
    e.title = n.title;
    e.text = n.text;
    e.fireTime = n.fireTime;
    entries_.push_back(e);
    save();
    return e.id;
}

// Goes by the fire time, not the displayed flag, so a reminder counts as delivered from the moment
// it is due, even before deliverDue() has logged it. Cancelled ids have left the list and give
// Unknown.
NotificationStatus DesktopNotifications::status(int id) const {
    if (!reportStatus_) return NotificationStatus::Unknown;
    for (auto& e : entries_)
        if (e.id == id) return e.fireTime > clock_() ? NotificationStatus::Scheduled : NotificationStatus::Delivered;
    return NotificationStatus::Unknown;
}

void DesktopNotifications::cancelAll() {
    if (entries_.empty()) return;
    entries_.clear();
    save();
}

std::vector<DesktopNotifications::Entry> DesktopNotifications::pending() const {
    std::vector<Entry> out;
    auto now = clock_();
    for (auto& e : entries_)
        if (e.fireTime > now) out.push_back(e);
    return out;
}

void DesktopNotifications::deliverDue() {
    auto now = clock_();
    bool changed = false;
    for (auto& e : entries_)
        if (!e.displayed && e.fireTime <= now) {
            // The entry stays in the list so that status() can still answer for it; the saved flag
            // keeps a later run from logging it again.
            e.displayed = true;
            changed = true;
            logger().info("Notification: " + e.title + " / " + e.text);
        }
    if (changed) save();
}

namespace {
// Far enough for any reminder, well inside the clock's nanosecond range (about the year 2262).
constexpr std::int64_t kMaxEpochSeconds = 8'000'000'000;

int wholeId(const nlohmann::json& v, const char* key) {
    auto w = jsonWhole(v, 1, std::numeric_limits<int>::max());
    if (!w) throw std::runtime_error(std::string("\"") + key + "\" is not a whole number from 1 to " +
                                     std::to_string(std::numeric_limits<int>::max()));
    return static_cast<int>(*w);
}
std::string textOf(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) throw std::runtime_error(std::string("\"") + key + "\" is missing");
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}
}  // namespace

// Throws at the first thing wrong, so the caller gets a complete result or none. Keys missing for
// at() raise the JSON library's own exceptions, which load() also catches as std::exception. The
// "fire_time" text written by save() is not read: only "fire_epoch" sets the time, so editing the
// text by hand changes nothing.
DesktopNotifications::Saved DesktopNotifications::parse(const std::string& text) {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("not a { } table");
    Saved saved;
    saved.nextId = wholeId(doc.at("next_id"), "next_id");
    const auto& list = doc.at("notifications");
    if (!list.is_array()) throw std::runtime_error("\"notifications\" is not a list");
    for (auto& j : list) {
        if (!j.is_object()) throw std::runtime_error("a reminder is not a { } table");
        Entry e;
        e.id = wholeId(j.at("id"), "id");
        e.channel = textOf(j, "channel");
        e.title = textOf(j, "title");
        e.text = textOf(j, "text");
        // The bound keeps the conversion to clock time from overflowing: 8,000,000,000 seconds are
        // 8e18 nanoseconds, under the 9.22e18 that a signed 64-bit count holds.
        auto epoch = jsonWhole(j.at("fire_epoch"), -kMaxEpochSeconds, kMaxEpochSeconds);
        if (!epoch) throw std::runtime_error("\"fire_epoch\" is not a time the clock can hold");
        e.fireTime = DeviceClock::time_point(std::chrono::seconds(*epoch));
        auto shown = j.find("displayed");
        if (shown != j.end() && !shown->is_boolean()) throw std::runtime_error("\"displayed\" is not true or false");
        e.displayed = shown != j.end() && shown->get<bool>();
        saved.entries.push_back(std::move(e));
    }
    return saved;
}

void DesktopNotifications::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        Saved saved = parse(ss.str());
        entries_ = std::move(saved.entries);
        nextId_ = saved.nextId;
        return;
    } catch (const std::exception& e) {
        if (!save_) {
            logger().warning("reminders file " + file_.string() + " is damaged (" + e.what() + "); starting with no reminders");
            return;
        }
        // Has to come before the next save(), which writes the new list to the same path. With
        // saving off, that cannot happen and the file is left in place.
        fs::path aside = keepDamagedFile(file_);
        logger().warning("reminders file " + file_.string() + " is damaged (" + e.what() + "); kept as " +
                         aside.string() + ", starting with no reminders");
    }
}

int DesktopNotifications::allocateId() {
    // Ids go up; at the top they start again from the lowest one not in use.
    auto used = [this](int id) {
        for (auto& e : entries_)
            if (e.id == id) return true;
        return false;
    };
    // Steps past ids in use: with nextId_ at 5 and reminders 5 and 6 in the list, it returns 7 and
    // leaves nextId_ at 8. Wrapping to 1 keeps ids in the range parse() accepts.
    int id = nextId_;
    while (used(id)) id = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    nextId_ = id == std::numeric_limits<int>::max() ? 1 : id + 1;
    return id;
}

void DesktopNotifications::save() const {
    if (file_.empty() || !save_) return;
    nlohmann::json list = nlohmann::json::array();
    for (auto& e : entries_) {
        // The seconds count is what a later load uses. It drops fractions, so a reminder due 100.7
        // seconds after the epoch comes back as due at 100.
        list.push_back({{"id", e.id},
                        {"channel", e.channel},
                        {"title", e.title},
                        {"text", e.text},
                        {"fire_time", localTimeText(e.fireTime)},
                        {"fire_epoch", std::chrono::duration_cast<std::chrono::seconds>(e.fireTime.time_since_epoch()).count()},
                        {"displayed", e.displayed}});
    }
    nlohmann::json doc = {{"next_id", nextId_}, {"notifications", list}};
    if (!writeFileAtomically(file_, doc.dump(2) + "\n")) logger().error("cannot write reminders file " + file_.string());
}

}  // namespace gold
