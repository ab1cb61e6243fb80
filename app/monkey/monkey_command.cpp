#include "app/monkey/monkey_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/monkey/Monkey.h"

namespace fs = std::filesystem;

namespace gold {

int runMonkeyCommand(GameOptions base, const MonkeyCommand& c) {
    std::vector<ScenarioStep> prelude;
    if (!c.prelude.empty()) {
        std::ifstream in(c.prelude, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "goldroad: --scenario: cannot read %s\n", c.prelude.string().c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            prelude = parseScenario(ss.str());
        } catch (const ScenarioFailure& e) {
            std::fprintf(stderr, "goldroad: %s: %s\n", c.prelude.string().c_str(), e.what());
            return 2;
        }
    }
    MonkeyConfig config;
    config.seed = c.seed;
    config.frames = static_cast<std::uint64_t>(std::llround(c.seconds / (1.0 / 60.0)));
    config.replay = c.replay;

    fs::path temporary;
    if (c.ownDataDir) {
        // The monkey never plays on the player's own preferences.
        std::string pattern = (fs::temp_directory_path() / "goldroad-monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "goldroad: cannot make a temporary data folder under %s\n",
                         fs::temp_directory_path().string().c_str());
            return 2;
        }
        temporary = pattern;
        base.dataDir = temporary;
    }
    // The game's log goes to the data folder, which a failed run keeps for a look.
    try {
        std::error_code ec;
        fs::create_directories(base.dataDir, ec);
        base.logSinks.push_back(makeFileSink((base.dataDir / "goldroad.log").string()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s; the monkey keeps no log\n", e.what());
    }
    int code = 0;
    try {
        MonkeyReport report = playMonkey(base, config, prelude, c.prelude.string());
        std::printf("%s\n", monkeySummary(report, config).c_str());
        std::fflush(stdout);
        if (!report.held) {
            std::fprintf(stderr, "%s\n", report.failure.c_str());
            code = 1;
        }
    } catch (const ScenarioFailure& e) {
        std::fprintf(stderr, "monkey: the scenario before the run failed: %s\n", e.what());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        code = 2;
    }
    if (!temporary.empty()) {
        std::error_code ec;
        if (code == 0) fs::remove_all(temporary, ec);
        else std::fprintf(stderr, "monkey data folder kept: %s\n", temporary.string().c_str());
    }
    return code;
}

}  // namespace gold
