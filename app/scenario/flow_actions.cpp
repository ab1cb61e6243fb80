#include <string>

#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "platform/Scenes.h"
#include "platform/World.h"

namespace gold {

namespace {
using namespace scenario;
}  // namespace

void addFlowScenarioActions(ScenarioActions& actions) {
    // show OBJECT / hide OBJECT: what another script (a hero putting up a panel) would do.
    for (const char* verb : {"show", "hide"}) {
        bool on = std::string(verb) == "show";
        actions.add(verb, [on](ScenarioRun& run, const std::vector<std::string>& a) {
            need(a, 1, on ? "show OBJECT" : "hide OBJECT");
            run.ensureStarted();
            SceneObject* o = world::findAny(a[0]);
            if (!o) fail("no object named \"" + a[0] + "\" in scene \"" + scenes().current() + "\"");
            o->setActive(on);
        });
    }

    // scene stand-in SCENE FILE: loads of SCENE read FILE.json of the scenes folder (until a
    // relaunch). Another verb file may bring the same step; the first one stays.
    if (!actions.find("scene"))
        actions.add("scene", [](ScenarioRun& run, const std::vector<std::string>& a) {
            if (a.size() != 3 || a[0] != "stand-in") fail("usage: scene stand-in SCENE FILE");
            run.engine().setStandIn(a[1], a[2]);
        });
}

}  // namespace gold
