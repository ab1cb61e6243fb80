/*
 * Turns the command's options into a monkey run: it reads and parses the optional prelude, fills
 * the config, plays, and maps the outcome to an exit code.
 */
#include "app/monkey/monkey_command.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/monkey/Monkey.h"

namespace gold {

int runMonkeyCommand(const GameOptions& base, const MonkeyCommand& c) {
    std::vector<ScenarioStep> prelude;
    if (!c.prelude.empty()) {
        std::ifstream in(c.prelude, std::ios::binary);
        if (!in) throw std::runtime_error("--scenario: cannot read " + c.prelude.string());
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            prelude = parseScenario(ss.str());
        } catch (const ScenarioFailure& e) {
            // Rethrown as bad input, so a malformed prelude leaves by exception, while one that
            // fails as it plays gives exit code 1 below.
            throw std::runtime_error(c.prelude.string() + ": " + e.what());
        }
    }
    MonkeyConfig config;
    config.seed = c.seed;
    // Counts 60 frames to the second, rounded to the nearest: 2.5 seconds give 150 frames.
    config.frames = static_cast<std::uint64_t>(std::llround(c.seconds * 60.0));
    config.replay = c.replay;
    try {
        MonkeyReport report = playMonkey(base, config, prelude, c.prelude.string());
        std::printf("%s\n", monkeySummary(report, config).c_str());
        std::fflush(stdout);
        if (report.held) return 0;
        std::fprintf(stderr, "%s\n", report.failure.c_str());
    } catch (const ScenarioFailure& e) {
        std::fprintf(stderr, "monkey: the scenario before the run failed: %s\n", e.what());
    }
    return 1;
}

}  // namespace gold
