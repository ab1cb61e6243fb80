/*
 * Runs short scenario scripts against the game's engine and compares the outcome as one string.
 * The helper returns "passed" or the text of the failure, so a test can expect either with a plain
 * comparison. Tests that need more than the script can say pass a callback, which looks at the
 * device services after the last line has run.
 */
#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "app/scenario/Scenario.h"
#include "engine/services/DeviceServices.h"
#include "game/core/GameState.h"

namespace gold::test {
namespace {

// Runs scenario text on the game itself, then hands the last engine to `check`.
std::string run(const std::string& text, const std::function<void(Engine&)>& check = {}) {
    // Game state and device overrides outlive an engine, so both are cleared here and again at the
    // end, whether the scenario passed or failed.
    resetGameState();
    clearDeviceOverrides();
    ScenarioActions actions;
    addGameScenarioActions(actions);
    std::string result = "passed";
    try {
        // The run gets a factory instead of an engine, because a scenario with a relaunch line
        // needs a second one. The factory passes on the capture sink it is given and uses the
        // offline settings file.
        ScenarioRun r(
            [](std::shared_ptr<LogSink> capture) {
                GameOptions o;
                o.settingsFile = std::filesystem::path(GOLDROAD_SOURCE_DIR) / "tests" / "scenarios" / "offline.toml";
                o.logSinks.push_back(std::move(capture));
                return makeGameEngine(o);
            },
            actions);
        r.run(parseScenario(text), "services.scn");
        // Called inside the try while r still owns the engine. A failing scenario has already
        // thrown by now, so the check is skipped and the failure text is returned.
        if (check) check(r.engine());
    } catch (const ScenarioFailure& e) {
        result = e.what();
    }
    clearDeviceOverrides();
    resetGameState();
    return result;
}

TEST(ServicesScenario, DeviceSettingsOutliveARelaunch) {
    // The settings are made before the relaunch and read from the engine that follows it, so they
    // must be carried over from one engine to the next.
    EXPECT_EQ(run("network reachability carrier\n"
                  "ads fill no inter-1\n"
                  "ads viewer closed 4\n"
                  "ads load-delay 0.25\n"
                  "ads fallback supported no\n"
                  "ads fallback delays 3 4\n"
                  "ads fallback result skipped\n"
                  "review outcome error_launching\n"
                  "wait 2 frames\n"
                  "relaunch\n"
                  "wait 2 frames\n"
                  "ads expect requests 0\n",
                  [](Engine& e) {
                      auto& d = *e.module<DeviceServices>();
                      EXPECT_EQ(d.reachability(), Reachability::ViaCarrierData);
                      // The script denies fill to one identifier; the next line shows that others
                      // still fill.
                      EXPECT_FALSE(d.primary().config().fills("inter-1"));
                      EXPECT_TRUE(d.primary().config().fills("other"));
                      EXPECT_EQ(d.primary().config().viewer, AdViewerEnd::ClosedEarly);
                      EXPECT_EQ(d.primary().config().viewSeconds, 4.0);
                      EXPECT_EQ(d.primary().config().loadDelay, 0.25);
                      EXPECT_FALSE(d.fallback().isSupported());
                      // The two numbers of "ads fallback delays 3 4" are the init delay and then
                      // the ready delay.
                      EXPECT_EQ(d.fallback().config().initDelay, 3.0);
                      EXPECT_EQ(d.fallback().config().readyDelay, 4.0);
                      EXPECT_EQ(d.fallback().config().result, FallbackShowResult::Skipped);
                      EXPECT_EQ(d.config().reviewRequestOutcome, ReviewErrorCode::ErrorLaunchingFlow);
                  }),
              "passed");
}

TEST(ServicesScenario, MistakesNameTheLine) {
    struct Case {
        const char* text;
        const char* failure;
    } cases[] = {
        {"network reachability wifi\n", "services.scn:1: network reachability wifi\n  reachability \"wifi\": expected none, carrier, lan or auto"},
        {"ads viewer sometimes\n", "services.scn:1: ads viewer sometimes\n  viewer \"sometimes\": expected watched, closed or manual"},
        {"ads close watched\n", "services.scn:1: ads close watched\n  no primary ad is on screen"},
        {"ads expect last-request personalised\n", "services.scn:1: ads expect last-request personalised\n  no ad request so far"},
        {"device clock tomorrow\n", "services.scn:1: device clock tomorrow\n  \"tomorrow\" is not a local time like 2026-12-23T10:00"},
        {"wait 2 frames\ndevice expect reminders 3\n", "services.scn:2: device expect reminders 3\n  1 reminders pending, expected 3"},
        {"device clock 9999-01-01T00:00\n", "services.scn:1: device clock 9999-01-01T00:00\n  \"9999-01-01T00:00\" is outside the clock's range (years 1900 to 2200)"},
    };
    for (auto& c : cases) EXPECT_EQ(run(c.text), c.failure);
}

}  // namespace
}  // namespace gold::test
