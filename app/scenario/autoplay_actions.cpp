// Scenario verbs for the autoplay bot.
#include <cstdio>
#include <memory>
#include <string>

#include "app/autoplay/Autoplay.h"
#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "platform/Scenes.h"

namespace gold {

namespace {
using namespace scenario;
}  // namespace

void addAutoplayScenarioActions(ScenarioActions& actions) {
    // The bot's last run, for the checks that follow it: game seconds in level one and in all.
    auto last = std::make_shared<std::pair<double, double>>(-1, -1);
    // autoplay until scene NAME within SECONDS: the bot plays frame by frame until NAME is current.
    // autoplay until the end within SECONDS: until it is back on the start screen after the ending.
    // autoplay for SECONDS: it plays that long from wherever the game is.
    actions.add("autoplay", [last](ScenarioRun& run, const std::vector<std::string>& a) {
        const bool toScene = a.size() == 5 && a[0] == "until" && a[1] == "scene" && a[3] == "within";
        const bool toEnd = a.size() == 5 && a[0] == "until" && a[1] == "the" && a[2] == "end" && a[3] == "within";
        const bool forTime = a.size() == 2 && a[0] == "for";
        if (!toScene && !toEnd && !forTime)
            fail("usage: autoplay until scene NAME within SECONDS | autoplay until the end within SECONDS | autoplay for SECONDS");
        run.ensureStarted();
        Autoplay bot(run.engine());
        const std::string& limit = forTime ? a[1] : a[4];
        const int frames = static_cast<int>(number(limit) * 60);
        auto done = [&] { return toScene ? scenes().current() == a[2] : toEnd && bot.finished(); };
        for (int i = 0; i < frames && !done(); ++i) {
            bot.beforeFrame();
            run.frames(1);
        }
        bot.beforeFrame();
        *last = {bot.levelOneSeconds(), bot.gameSeconds()};
        if (toScene && !done())
            fail("the bot did not reach scene \"" + a[2] + "\" within " + limit + " s; the scene is \"" + scenes().current() + "\"");
        if (toEnd && !done())
            fail("the bot did not finish the game within " + limit + " s; the scene is \"" + scenes().current() + "\"");
    });
    // expect level-one-time under SECONDS: game time the bot spent in level one.
    ScenarioAction expect;
    if (const ScenarioAction* found = actions.find("expect")) expect = *found;
    actions.add("expect", [expect, last](ScenarioRun& run, const std::vector<std::string>& a) {
        const bool levelOne = !a.empty() && a[0] == "level-one-time";
        if (a.empty() || (!levelOne && a[0] != "game-time")) return expect(run, a);
        if (a.size() != 3 || a[1] != "under") fail("usage: expect level-one-time|game-time under SECONDS");
        if (last->first < 0) fail("no autoplay run before this check");
        const double took = levelOne ? last->first : last->second;
        if (took >= number(a[2])) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s took %.1f s of game time", levelOne ? "level one" : "the run", took);
            fail(buf);
        }
    });
}

}  // namespace gold
