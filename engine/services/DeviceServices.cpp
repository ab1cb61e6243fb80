/*
 * Stands in for a phone's services while the game runs on an engine. Settings and then any stored
 * overrides shape the behaviour when the module is built. After that poll() drives it: delayed ad
 * and review callbacks wait in one shared timer queue, and due reminders are delivered after them.
 * Timers run on the engine's unscaled time, and the wall clock does too once setClock() has been
 * called.
 */
#include "engine/services/DeviceServices.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebDevice.h"
#endif

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "engine/Engine.h"
#include "platform/Settings.h"

namespace gold {

std::optional<Reachability> parseReachability(const std::string& t) {
    if (t == "auto") return std::nullopt;
    if (t == "none") return Reachability::NotReachable;
    if (t == "carrier") return Reachability::ViaCarrierData;
    if (t == "lan") return Reachability::ViaLocalAreaNetwork;
    throw std::invalid_argument("reachability \"" + t + "\": expected none, carrier, lan or auto");
}

ReviewErrorCode parseReviewOutcome(const std::string& t) {
    if (t == "no_error" || t == "ok") return ReviewErrorCode::NoError;
    if (t == "error_requesting") return ReviewErrorCode::ErrorRequestingFlow;
    if (t == "error_launching") return ReviewErrorCode::ErrorLaunchingFlow;
    throw std::invalid_argument("review outcome \"" + t + "\": expected no_error, error_requesting or error_launching");
}

DeviceConfig readDeviceConfig(const Settings& s) {
    DeviceConfig c;
    // A value the parser refuses throws before the assignment, so `into` keeps its default and the
    // bad setting is only logged.
    auto parsed = [&](const std::string& key, auto parse, auto& into) {
        if (!s.has(key)) return;
        try {
            into = parse(s.getString(key));
        } catch (const std::invalid_argument& e) {
            logger().error("settings key " + key + ": " + e.what() + "; keeping the default");
        }
    };
    parsed("device.reachability", parseReachability, c.forcedReachability);
    parsed("device.review_request", parseReviewOutcome, c.reviewRequestOutcome);
    c.notificationsReportStatus = s.getBool("device.notifications_report_status", c.notificationsReportStatus);
    return c;
}

Reachability desktopReachability() {
#ifdef __EMSCRIPTEN__
    return webReachability();  // the page has no network interfaces to look at
#endif
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability r = Reachability::NotReachable;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // Interfaces can be listed without an address, so the null check must come before the
        // family is read below.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        int family = i->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            r = Reachability::ViaLocalAreaNetwork;
            break;
        }
    }
    freeifaddrs(list);
    return r;
}

namespace {
// The list belongs to the process and not to an engine, which is how a change reaches engines
// created later.
std::vector<std::function<void(DeviceServices&)>>& overrides() {
    static std::vector<std::function<void(DeviceServices&)>> list;
    return list;
}
}  // namespace

void addDeviceOverride(std::function<void(DeviceServices&)> change) {
    // The running engine gets the change first, because the line after the check moves it into the
    // list.
    if (Engine* e = Engine::running())
        if (auto* s = e->module<DeviceServices>()) change(*s);
    overrides().push_back(std::move(change));
}

void clearDeviceOverrides() { overrides().clear(); }

DeviceServices::DeviceServices(Engine& engine) : engine_(engine) {
    const Settings& s = engine.settings();
    // Read before the parts are built, since the notifications take their status setting from it.
    config_ = readDeviceConfig(s);
    auto clock = [this] { return now(); };
    primary_ = std::make_unique<SimulatedPrimaryAds>(timers_, clock, readPrimaryAdSimConfig(s));
    fallback_ = std::make_unique<SimulatedFallbackAds>(timers_, clock, readFallbackAdSimConfig(s));
    // Reminders live beside the preferences; with preferences in memory, so are they.
    std::filesystem::path prefsFile = engine.preferences().file();
    std::filesystem::path file = prefsFile.empty() ? std::filesystem::path{} : prefsFile.parent_path() / "reminders.json";
    notifications_ = std::make_unique<DesktopNotifications>(file, [this] { return wallClock(); },
                                                            config_.notificationsReportStatus, engine.config().saveData);
    // Runs last because an override may reach for the ad networks or the notifications, which must
    // exist by then. Overrides apply in the order they were added, so a later one wins over an
    // earlier one.
    for (auto& change : overrides()) change(*this);
}

// Members are destroyed after this body, so the pending callbacks, which point into the ad
// networks, are dropped while those networks still exist.
DeviceServices::~DeviceServices() { timers_.clear(); }

double DeviceServices::now() const { return engine_.time().unscaledTime(); }

void DeviceServices::poll() {
    timers_.run(now());
    notifications_->deliverDue();
}

Reachability DeviceServices::reachability() {
    // A forced answer takes effect at once and leaves the cached one untouched.
    if (config_.forcedReachability) return *config_.forcedReachability;
    // Asked every frame by the game; the interfaces are looked at once a second.
    if (!desktopAnswer_ || now() - desktopAnsweredAt_ >= 1.0) {
        // A replay hears what the recorded run heard.
        Journal& journal = engine_.journal();
        auto recorded = journal.recordedAnswer(JournalKind::Reachability);
        desktopAnswer_ = recorded ? static_cast<Reachability>(recorded->get<int>()) : desktopReachability();
        journal.answer(JournalKind::Reachability, static_cast<int>(*desktopAnswer_));
        desktopAnsweredAt_ = now();
    }
    return *desktopAnswer_;
}

void DeviceServices::setClock(DeviceClock::time_point start) { clockBase_ = std::make_pair(start, now()); }

// Without setClock() this is the real time. After it, a clock set to 07:00 when the engine stood
// at 5 seconds reads 07:01 at 65 seconds, and it stands still whenever unscaled time does.
DeviceClock::time_point DeviceServices::wallClock() const {
    if (!clockBase_) return DeviceClock::now();
    auto elapsed = std::chrono::duration_cast<DeviceClock::duration>(std::chrono::duration<double>(now() - clockBase_->second));
    return clockBase_->first + elapsed;
}

ReviewOperation DeviceServices::requestReview() {
    ++reviewRequests_;
    logger().info("Store review: review flow requested");
    ReviewOperation op;
    ReviewErrorCode outcome = config_.reviewRequestOutcome;
    std::uint64_t ticket = nextTicket_++;
    // Even with no delay the operation completes in a later timer run, not inside this call, so
    // the caller holds it before the result arrives. The outcome is taken now: changing the
    // setting afterwards does not alter a request already made.
    timers_.after(now(), 0, [op, outcome, ticket] {
        if (outcome == ReviewErrorCode::NoError) op.complete(outcome, ReviewTicket{ticket});
        else op.complete(outcome);
    });
    return op;
}

ReviewOperation DeviceServices::launchReview(const ReviewTicket& ticket) {
    ++reviewLaunches_;
    logger().info("Store review: the review dialogue would show now (ticket " + std::to_string(ticket.id) + ")");
    ReviewOperation op;
    // Completes through the timers for the same reason as the request.
    timers_.after(now(), 0, [op] { op.complete(ReviewErrorCode::NoError); });
    return op;
}

// --- what the game reaches through platform/ ---------------------------------------------------

DeviceServices& deviceServices() {
    Engine* e = Engine::running();
    DeviceServices* s = e ? e->module<DeviceServices>() : nullptr;
    if (!s) {
        std::fputs("gold road: device services used before installDeviceServices() was called on the engine\n", stderr);
        std::abort();
    }
    return *s;
}

}  // namespace gold
