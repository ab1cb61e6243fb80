#pragma once
// What must hold after every frame of a monkey run, whatever the inputs were.
#include <map>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace gold {

class Engine;

struct Broken {
    std::string invariant;  // its short name
    std::string detail;     // what was found
};

// Sees every log line. An error line breaks the run unless an input announced it beforehand
// (an ad the monkey made fail logs that it failed).
class ErrorWatch : public LogSink {
public:
    void write(const LogLine& line) override;
    void excuse(const std::string& text) { ++excused_[text]; }
    // The first error line nobody announced, once.
    std::optional<std::string> takeUnexcused();

private:
    std::map<std::string, int> excused_;
    std::optional<std::string> first_;
};

class MonkeyChecks {
public:
    MonkeyChecks(int graceFrames, int stoppedFrames) : grace_(graceFrames), stoppedLimit_(stoppedFrames) {}
    // After each frame.
    std::optional<Broken> check(Engine& engine);
    // A relaunch starts the clock afresh.
    void reset() { stopped_ = noWayBack_ = 0; }

private:
    int grace_;
    int stoppedLimit_;
    int stopped_ = 0;    // frames in a row with the time scale at 0
    int noWayBack_ = 0;  // of those, frames in a row with nothing that could start it again
};

// Whether anything on screen could start the clock again: a button that can be pressed, or an
// ad on screen (it ends by itself or by the viewer).
bool wayBackShown(Engine& engine);

}  // namespace gold
