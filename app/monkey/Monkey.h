#pragma once
// The monkey: plays the game headless from its first scene with random inputs (presses of the
// buttons that can be pressed, taps, fingers on widgets, the joystick, the jump button, the
// hero meeting things, the network coming and going, relaunches) and random ad outcomes, and
// checks after every frame what must always hold. The same seed plays the same run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/scenario/Scenario.h"

namespace gold {

struct MonkeyConfig {
    std::uint64_t seed = 1;
    std::uint64_t frames = 3600;
    // Time may stand still this long with nothing on screen that could start it again (a panel
    // may come up a moment after the clock stops).
    int graceFrames = 5 * 60;
    // Time may stand still this long at all, however many buttons the monkey presses.
    int stoppedFrames = 10 * 60 * 60;
    std::size_t inputsShown = 12;  // inputs named in a failure message
    std::string replay;            // the command line that plays the run again, for the message
};

struct MonkeyReport {
    bool held = true;
    std::uint64_t frames = 0;     // frames played
    std::string failure;          // the whole message when an invariant broke
    std::string invariant;        // which one
    std::size_t inputs = 0;
    std::map<std::string, std::size_t> inputsByKind;
    std::map<std::string, std::uint64_t> framesByScene;  // every scene that was current, and for how long
    std::uint64_t digest = 0;      // of every input with its frame and every scene change
    // The run's end: the hash of the game state and places (as the bot's kept run), then the
    // shared generator's next raw draw and the float it would map to after that.
    std::string endState;
};

// Runs the `prelude` steps (a scenario: stand-ins, starting states, a first scene) and then
// plays `config.frames` frames. Its stand-ins hold for every launch of the run; the monkey
// throws the ad networks' behaviour itself. `base` is the game as the command line set it up;
// the monkey adds its own log sinks. A run repeats on a data folder that starts the same (a
// fresh one): the saved answers shape what the game shows. Throws ScenarioFailure when the
// prelude fails.
MonkeyReport playMonkey(const GameOptions& base, const MonkeyConfig& config,
                        const std::vector<ScenarioStep>& prelude = {}, const std::string& preludeName = {});

// One line per report, for the console: frames, inputs by kind, scenes.
std::string monkeySummary(const MonkeyReport& report, const MonkeyConfig& config);

}  // namespace gold
