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
    // The bot's last run, for the checks that follow it.
    auto last = std::make_shared<double>(-1);
    // autoplay until scene NAME within SECONDS: the bot plays frame by frame until NAME is current.
    actions.add("autoplay", [last](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 5 || a[0] != "until" || a[1] != "scene" || a[3] != "within")
            fail("usage: autoplay until scene NAME within SECONDS");
        run.ensureStarted();
        Autoplay bot(run.engine());
        const int frames = static_cast<int>(number(a[4]) * 60);
        for (int i = 0; i < frames && scenes().current() != a[2]; ++i) {
            bot.beforeFrame();
            run.frames(1);
        }
        *last = bot.levelOneSeconds();
        if (scenes().current() != a[2])
            fail("the bot did not reach scene \"" + a[2] + "\" within " + a[4] + " s; the scene is \"" + scenes().current() + "\"");
    });
    // expect level-one-time under SECONDS: game time the bot spent in level one.
    ScenarioAction expect;
    if (const ScenarioAction* found = actions.find("expect")) expect = *found;
    actions.add("expect", [expect, last](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.empty() || a[0] != "level-one-time") return expect(run, a);
        if (a.size() != 3 || a[1] != "under") fail("usage: expect level-one-time under SECONDS");
        if (*last < 0) fail("no autoplay run before this check");
        if (*last >= number(a[2])) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "level one took %.1f s of game time", *last);
            fail(buf);
        }
    });
}

}  // namespace gold
