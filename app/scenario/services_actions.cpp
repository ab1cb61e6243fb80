/*
 * Changes how the simulated device and its ad networks behave, and checks what they have recorded.
 * Settings are packed into functions that go to addDeviceOverride, so they are not tied to one
 * launch, while actions on the moment, such as closing an ad or setting the clock, and the checks
 * go to the services of the running engine. Words are parsed before such a function is built, so a
 * bad word fails its own step and not a later launch. The verbs here do not call ensureStarted
 * themselves.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"

namespace gold {

namespace {

using namespace scenario;

// Only the two exact words pass. There is no return after fail, so the function relies on fail
// never coming back.
bool yesNo(const std::string& s) {
    if (s == "yes") return true;
    if (s == "no") return false;
    fail("expected yes or no, got \"" + s + "\"");
}

// Turns a parser's invalid_argument into a failed step with the parser's own message; other
// exceptions pass through untouched. T cannot be deduced from the arguments, so each call has to
// name the type it wants back.
template <class T, class Parse>
T parseOrFail(Parse parse, const std::string& text) {
    try {
        return parse(text);
    } catch (const std::invalid_argument& e) {
        fail(e.what());
    }
}

// The services are fetched from the run's engine for each step and not stored, so no step works on
// a reference taken by an earlier one.
DeviceServices& live(ScenarioRun& run) {
    auto* s = run.engine().module<DeviceServices>();
    if (!s) fail("this engine has no device services");
    return *s;
}

// The device and its networks keep a scenario's settings across a relaunch.
void lasting(std::function<void(DeviceServices&)> change) { addDeviceOverride(std::move(change)); }

// Handles the ads actions other than fallback. The first word is read unchecked, which the ads
// verb allows for by refusing an empty list.
void primaryVerb(ScenarioRun& run, const std::vector<std::string>& a) {
    const std::string& what = a[0];
    if (what == "fill") {
        if (a.size() != 2 && a.size() != 3) fail("usage: ads fill yes|no [AD_UNIT_ID]");
        bool on = yesNo(a[1]);
        // Without an id the answer holds for all units, so both lists are cleared; otherwise
        // exceptions from earlier steps would outlive the new general setting.
        if (a.size() == 2) return lasting([on](DeviceServices& d) {
            auto& c = d.primary().config();
            c.fill = on;
            c.fillIds.clear();
            c.noFillIds.clear();
        });
        std::string id = a[2];
        return lasting([on, id](DeviceServices& d) {
            auto& c = d.primary().config();
            // The id is taken out of both lists before it joins one, so it is never listed twice
            // or on both sides: "ads fill yes U" followed by "ads fill no U" leaves U in noFillIds
            // alone.
            std::erase(c.fillIds, id);
            std::erase(c.noFillIds, id);
            (on ? c.fillIds : c.noFillIds).push_back(id);
        });
    }
    if (what == "load-delay") {
        need(a, 2, "ads load-delay SECONDS");
        double s = number(a[1]);
        return lasting([s](DeviceServices& d) { d.primary().config().loadDelay = s; });
    }
    if (what == "viewer") {
        if (a.size() != 2 && a.size() != 3) fail("usage: ads viewer watched|closed|manual [SECONDS]");
        auto end = parseOrFail<AdViewerEnd>(parseViewerEnd, a[1]);
        // The -1 marks that no seconds were written, in which case viewSeconds keeps its earlier
        // value. A written 0 is applied.
        double s = a.size() == 3 ? number(a[2]) : -1;
        return lasting([end, s](DeviceServices& d) {
            d.primary().config().viewer = end;
            if (s >= 0) d.primary().config().viewSeconds = s;
        });
    }
    if (what == "close") {
        need(a, 2, "ads close watched|closed");
        bool watched = a[1] == "watched";
        // The second word is checked by name so that a typing error fails the step instead of
        // passing for closed.
        if (!watched && a[1] != "closed") fail("usage: ads close watched|closed");
        // A false result means there was no ad to close, and the step fails so that the script
        // cannot run on past an ad that never appeared.
        if (!live(run).primary().closeShown(watched)) fail("no primary ad is on screen");
        return;
    }
    if (what == "expire") {
        need(a, 1, "ads expire");
        return live(run).primary().expireLoaded();
    }
    if (what == "expect") {
        if (a.size() >= 2 && a[1] == "requests") {
            need(a, 3, "ads expect requests N");
            auto n = live(run).primary().requests().size();
            // The count is compared as a double because the script's number is one, so a fraction
            // matches no count.
            if (static_cast<double>(n) != number(a[2])) fail(std::to_string(n) + " ad requests so far, expected " + a[2]);
            return;
        }
        if (a.size() < 3 || a.size() > 4 || a[1] != "last-request")
            fail("usage: ads expect last-request personalised|non-personalised [interstitial|rewarded] | ads expect requests N");
        bool wantNpa = a[2] == "non-personalised";
        if (!wantNpa && a[2] != "personalised") fail("expected personalised or non-personalised, got \"" + a[2] + "\"");
        const auto& list = live(run).primary().requests();
        // The search runs from the newest record back. Without a kind the newest one is taken;
        // with requests rewarded, interstitial and a check for rewarded, the first of the two is
        // judged.
        auto it = std::find_if(list.rbegin(), list.rend(), [&](const AdRequestRecord& r) { return a.size() == 3 || r.kind == a[3]; });
        if (it == list.rend()) fail("no ad request so far");
        if (it->nonPersonalized != wantNpa)
            fail("the last " + it->kind + " request for \"" + it->adUnitId + "\" was " +
                 (it->nonPersonalized ? "non-personalised" : "personalised"));
        return;
    }
    fail("unknown ads action \"" + what + "\"");
}

// The word fallback is still at index 0 here, so the action is at 1 and its values start at 2.
void fallbackVerb(ScenarioRun& run, const std::vector<std::string>& a) {
    if (a.size() < 2) fail("usage: ads fallback supported|fill|delays|result|ready-now|close ...");
    const std::string& what = a[1];
    if (what == "supported" || what == "fill") {
        need(a, 3, "ads fallback supported|fill yes|no");
        bool on = yesNo(a[2]);
        // Both actions take yes or no and differ only in the flag they set, so one function picks
        // the field by this value.
        bool supported = what == "supported";
        return lasting([on, supported](DeviceServices& d) {
            (supported ? d.fallback().config().supported : d.fallback().config().fill) = on;
        });
    }
    if (what == "delays") {
        need(a, 4, "ads fallback delays INIT_SECONDS READY_SECONDS");
        double init = number(a[2]), ready = number(a[3]);
        return lasting([init, ready](DeviceServices& d) {
            d.fallback().config().initDelay = init;
            d.fallback().config().readyDelay = ready;
        });
    }
    if (what == "result") {
        need(a, 3, "ads fallback result finished|skipped|failed|manual");
        // The word manual is a flag of its own and not a show result, so it has to be caught
        // before the parser sees it.
        if (a[2] == "manual") return lasting([](DeviceServices& d) { d.fallback().config().manual = true; });
        auto r = parseOrFail<FallbackShowResult>(parseShowResult, a[2]);
        return lasting([r](DeviceServices& d) {
            // A named result also ends manual mode; without this an earlier manual step would stay
            // in force beside the new result.
            d.fallback().config().manual = false;
            d.fallback().config().result = r;
        });
    }
    if (what == "ready-now") {
        need(a, 2, "ads fallback ready-now");
        return live(run).fallback().makeReadyNow();
    }
    if (what == "close") {
        need(a, 3, "ads fallback close finished|skipped|failed");
        // The result is parsed before the ad is closed, so a bad word leaves the ad on screen.
        auto r = parseOrFail<FallbackShowResult>(parseShowResult, a[2]);
        if (!live(run).fallback().closeShown(r)) fail("no fallback ad is on screen");
        return;
    }
    fail("unknown ads fallback action \"" + what + "\"");
}

}  // namespace

void addServicesScenarioActions(ScenarioActions& s) {
    s.add("network", [](ScenarioRun&, const std::vector<std::string>& a) {
        need(a, 2, "network reachability none|carrier|lan|auto");
        if (a[0] != "reachability") fail("usage: network reachability none|carrier|lan|auto");
        // The value is optional, so the parser can also answer with no fixed reachability, and
        // that is passed on as it is.
        auto r = parseOrFail<std::optional<Reachability>>(parseReachability, a[1]);
        lasting([r](DeviceServices& d) { d.setReachability(r); });
    });
    s.add("ads", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.empty()) fail("usage: ads fill|load-delay|viewer|close|expire|expect|fallback ...");
        if (a[0] == "fallback") return fallbackVerb(run, a);
        primaryVerb(run, a);
    });
    s.add("review", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() == 2 && a[0] == "outcome") {
            auto o = parseOrFail<ReviewErrorCode>(parseReviewOutcome, a[1]);
            return lasting([o](DeviceServices& d) { d.config().reviewRequestOutcome = o; });
        }
        if (a.size() == 3 && a[0] == "expect" && (a[1] == "requests" || a[1] == "launches")) {
            auto& d = live(run);
            // Two counters share this check, and the same word that picks one is used again in the
            // failure message.
            int n = a[1] == "requests" ? d.reviewRequests() : d.reviewLaunches();
            if (static_cast<double>(n) != number(a[2]))
                fail(std::to_string(n) + " review " + a[1] + " in this launch, expected " + a[2]);
            return;
        }
        fail("usage: review outcome no_error|error_requesting|error_launching | review expect requests|launches N");
    });
    s.add("device", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() == 2 && a[0] == "clock") {
            auto t = parseOrFail<DeviceClock::time_point>(parseLocalTime, a[1]);
            // Set once: a relaunch keeps the clock running rather than turning it back.
            live(run).setClock(t);
            return;
        }
        if (a.size() == 2 && a[0] == "notifications") {
            // Both words are tested first, since the line below would take anything but reported
            // as off.
            if (a[1] != "reported" && a[1] != "unreported") fail("usage: device notifications reported|unreported");
            bool on = a[1] == "reported";
            return lasting([on](DeviceServices& d) { d.notifications().setReportStatus(on); });
        }
        if ((a.size() == 3 || a.size() == 5) && a[0] == "expect" && a[1] == "reminders") {
            auto pending = live(run).notifications().pending();
            // The number of reminders is settled before their times, so with an expected 0 the
            // loop below has nothing to compare.
            if (static_cast<double>(pending.size()) != number(a[2]))
                fail(std::to_string(pending.size()) + " reminders pending, expected " + a[2]);
            if (a.size() == 5) {
                if (a[3] != "at") fail("usage: device expect reminders N [at LOCAL_TIME]");
                auto at = parseOrFail<DeviceClock::time_point>(parseLocalTime, a[4]);
                // The clock runs on from when it was set: match to the precision written.
                auto within = a[4].size() > 16 ? std::chrono::seconds(1) : std::chrono::seconds(60);
                // All pending reminders must fall in the window, not just one. Its start is
                // included and its end is not: for 10:30:00 and sixty seconds, 10:30:59 passes and
                // 10:31:00 fails. A time text of more than 16 characters narrows the window to one
                // second.
                for (auto& p : pending)
                    if (p.fireTime < at || p.fireTime >= at + within)
                        fail("a reminder is due at " + localTimeText(p.fireTime) + ", expected " + a[4]);
            }
            return;
        }
        fail("usage: device clock LOCAL_TIME | device notifications reported|unreported | device expect reminders N [at LOCAL_TIME]");
    });
}

}  // namespace gold
