#pragma once
// How the simulated ad networks behave; read from settings, changed by tests and scenarios.
#include <string>
#include <vector>

#include "platform/Ads.h"

namespace gold {

class Settings;

// How a viewer ends a shown ad.
enum class AdViewerEnd {
    WatchedToEnd,  // rewarded videos pay the reward before closing
    ClosedEarly,   // closed before the end: no reward
    Manual,        // stays on screen until closed from outside (desktop ad screen, scenario)
};

struct PrimaryAdSimConfig {
    bool fill = true;                     // for identifiers named in neither list
    std::vector<std::string> fillIds;     // always fill
    std::vector<std::string> noFillIds;   // never fill
    double loadDelay = 0.5;               // seconds from the request to loaded or failed
    double viewSeconds = 2.0;             // how long the viewer watches before the ad closes
    AdViewerEnd viewer = AdViewerEnd::WatchedToEnd;

    bool fills(const std::string& adUnitId) const;
};

struct FallbackAdSimConfig {
    bool supported = true;
    double initDelay = 1.0;     // seconds from initialise to initialised
    bool fill = true;           // whether placements ever become ready
    double readyDelay = 1.0;    // seconds from initialised (or the end of a show) to ready
    std::vector<std::string> placements{"video", "rewardedVideo"};
    std::string defaultPlacement = "video";
    double viewSeconds = 2.0;
    bool manual = false;        // the show stays until closed from outside
    FallbackShowResult result = FallbackShowResult::Finished;
};

PrimaryAdSimConfig readPrimaryAdSimConfig(const Settings& s);
FallbackAdSimConfig readFallbackAdSimConfig(const Settings& s);

// Texts used by settings and scenario verbs; throw std::invalid_argument naming the value.
AdViewerEnd parseViewerEnd(const std::string& text);
FallbackShowResult parseShowResult(const std::string& text);

}  // namespace gold
