/*
 * Fills the settings of the two simulated ad networks and decides whether an ad request gets an
 * ad. Each reader starts from a default-constructed config and passes its current values as
 * fallbacks, so the defaults live in the structs alone. Words for outcomes go through the strict
 * parsers, whose exception is logged and replaced by the default when the word came from settings.
 */
#include "engine/services/AdSimConfig.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace gold {

// The order decides: an empty id never fills, then noFillIds wins over fillIds, and `fill` settles
// the rest. An id in both lists gets no ad.
bool PrimaryAdSimConfig::fills(const std::string& id) const {
    if (id.empty()) return false;
    if (std::find(noFillIds.begin(), noFillIds.end(), id) != noFillIds.end()) return false;
    if (std::find(fillIds.begin(), fillIds.end(), id) != fillIds.end()) return true;
    return fill;
}

// Matching is exact and case-sensitive, so "Watched" throws. Both spellings of "no-reward" mean
// ClosedEarly.
AdViewerEnd parseViewerEnd(const std::string& t) {
    if (t == "watched" || t == "reward") return AdViewerEnd::WatchedToEnd;
    if (t == "closed" || t == "no-reward" || t == "no_reward") return AdViewerEnd::ClosedEarly;
    if (t == "manual") return AdViewerEnd::Manual;
    throw std::invalid_argument("viewer \"" + t + "\": expected watched, closed or manual");
}

FallbackShowResult parseShowResult(const std::string& t) {
    if (t == "finished") return FallbackShowResult::Finished;
    if (t == "skipped") return FallbackShowResult::Skipped;
    if (t == "failed") return FallbackShowResult::Failed;
    throw std::invalid_argument("result \"" + t + "\": expected finished, skipped or failed");
}

namespace {
// A bad value in a settings file keeps the default and says so, naming the key.
template <class T, class Parse>
T parsedOr(const Settings& s, const std::string& key, T fallback, Parse parse) {
    if (!s.has(key)) return fallback;
    // Only invalid_argument, which both parsers throw for an unknown word, leads to the default;
    // other exceptions reach the caller.
    try {
        return parse(s.getString(key));
    } catch (const std::invalid_argument& e) {
        logger().error("settings key " + key + ": " + e.what() + "; keeping the default");
        return fallback;
    }
}
}  // namespace

PrimaryAdSimConfig readPrimaryAdSimConfig(const Settings& s) {
    PrimaryAdSimConfig c;
    c.fill = s.getBool("ads.sim.fill", c.fill);
    c.fillIds = s.getStrings("ads.sim.fill_ids");
    c.noFillIds = s.getStrings("ads.sim.no_fill_ids");
    c.loadDelay = s.getDouble("ads.sim.load_delay", c.loadDelay);
    c.viewSeconds = s.getDouble("ads.sim.view_seconds", c.viewSeconds);
    c.viewer = parsedOr(s, "ads.sim.viewer", c.viewer, parseViewerEnd);
    return c;
}

FallbackAdSimConfig readFallbackAdSimConfig(const Settings& s) {
    FallbackAdSimConfig c;
    c.supported = s.getBool("ads.fallback_sim.supported", c.supported);
    c.initDelay = s.getDouble("ads.fallback_sim.init_delay", c.initDelay);
    c.fill = s.getBool("ads.fallback_sim.fill", c.fill);
    c.readyDelay = s.getDouble("ads.fallback_sim.ready_delay", c.readyDelay);
    // The key's list replaces the built-in placements as a whole, so they are overwritten only
    // when the key is present.
    if (s.has("ads.fallback_sim.placements")) c.placements = s.getStrings("ads.fallback_sim.placements");
    c.defaultPlacement = s.getString("ads.fallback_sim.default_placement", c.defaultPlacement);
    c.viewSeconds = s.getDouble("ads.fallback_sim.view_seconds", c.viewSeconds);
    c.manual = s.getBool("ads.fallback_sim.manual", c.manual);
    c.result = parsedOr(s, "ads.fallback_sim.result", c.result, parseShowResult);
    return c;
}

}  // namespace gold
