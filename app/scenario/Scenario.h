#pragma once
// Scenario files: timed actions and checks that drive a headless run the way a tester would.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace gold {

class Engine;

struct ScenarioFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScenarioStep {
    int line = 0;
    std::string text;               // the line as written
    std::vector<std::string> words; // split, quotes removed
};

// Splits a line into words; "double quoted" words may hold blanks and \" or \\ escapes.
// Throws ScenarioFailure on an unterminated quote.
std::vector<std::string> splitScenarioLine(const std::string& line);
std::vector<ScenarioStep> parseScenario(const std::string& text);

class ScenarioRun;

// One verb of the format: gets the words after the verb. Throws ScenarioFailure to fail the run.
using ScenarioAction = std::function<void(ScenarioRun&, const std::vector<std::string>& args)>;

class ScenarioActions {
public:
    void add(const std::string& verb, ScenarioAction action) { actions_[verb] = std::move(action); }
    const ScenarioAction* find(const std::string& verb) const {
        auto it = actions_.find(verb);
        return it == actions_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, ScenarioAction> actions_;
};

// Small parsers shared by the verb files; each throws ScenarioFailure with a readable reason.
namespace scenario {
[[noreturn]] void fail(const std::string& what);
// Fails with "usage: ..." unless there are exactly n words.
void need(const std::vector<std::string>& args, std::size_t n, const char* usage);
double number(const std::string& word);
// A number that fits a float (positions, colours, axes).
float real(const std::string& word);
// A whole number within [lo, hi]; `what` names it in the error ("a frame count").
long long whole(const std::string& word, long long lo, long long hi, const char* what);
// A number within [lo, hi].
double within(const std::string& word, double lo, double hi, const char* what);
bool boolean(const std::string& word);  // true | false
}  // namespace scenario

// The core verbs: wait, press, pointer, key, mouse, touch, tap, expect, set, pref, timescale, relaunch.
void addCoreScenarioActions(ScenarioActions& actions);
void addPhysicsScenarioActions(ScenarioActions& actions);   // physics_actions.cpp
void addServicesScenarioActions(ScenarioActions& actions);  // services_actions.cpp
void addHeroScenarioActions(ScenarioActions& actions);      // hero_actions.cpp
void addFlowScenarioActions(ScenarioActions& actions);      // flow_actions.cpp
void addAnimationScenarioActions(ScenarioActions& actions); // animation_actions.cpp
void addAutoplayScenarioActions(ScenarioActions& actions);  // autoplay_actions.cpp

class ScenarioRun {
public:
    using EngineFactory = std::function<std::unique_ptr<Engine>(std::shared_ptr<LogSink> capture)>;
    ScenarioRun(EngineFactory factory, const ScenarioActions& actions);
    ~ScenarioRun();

    // Runs every step; returns normally when all checks pass, throws ScenarioFailure naming
    // the line otherwise.
    void run(const std::vector<ScenarioStep>& steps, const std::string& sourceName);

    Engine& engine() { return *engine_; }
    // Lines logged since the run (or the last relaunch) began.
    std::vector<LogLine> lines() const;
    void frames(int n);
    void seconds(double s);
    void relaunch();
    bool started() const { return started_; }
    void ensureStarted();
    // A run that asks for more frames than this in all fails instead (fuzzing keeps runs short).
    void setFrameLimit(long long frames) { frameLimit_ = frames; }

private:
    EngineFactory factory_;
    const ScenarioActions& actions_;
    std::shared_ptr<CaptureSink> capture_;
    std::size_t mark_ = 0;
    std::unique_ptr<Engine> engine_;
    bool started_ = false;
    long long framesRun_ = 0;
    long long frameLimit_ = -1;
};

}  // namespace gold
