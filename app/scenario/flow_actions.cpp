#include <map>
#include <string>

#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "platform/Scenes.h"
#include "platform/World.h"

namespace gold {

namespace {

using namespace scenario;

// The stand-ins of this run, kept so a relaunch reads the same files.
std::map<std::string, std::string>& standIns() {
    static std::map<std::string, std::string> files;
    return files;
}

void applyStandIns(ScenarioRun& run) {
    for (auto& [scene, file] : standIns()) run.engine().loader().setSceneFile(scene, file);
}

}  // namespace

void addFlowScenarioActions(ScenarioActions& actions) {
    // scene file NAME FILE: the scene NAME is read from FILE.json of the scenes folder.
    actions.add("scene", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 3 || a[0] != "file") fail("usage: scene file NAME FILE");
        if (a[2].empty() || a[2].find_first_of("/\\") != std::string::npos || a[2].find("..") != std::string::npos)
            fail("\"" + a[2] + "\" is not a file name of the scenes folder");
        standIns()[a[1]] = a[2];
        applyStandIns(run);
    });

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

    ScenarioAction core;
    if (const ScenarioAction* found = actions.find("relaunch")) core = *found;
    actions.add("relaunch", [core](ScenarioRun& run, const std::vector<std::string>& a) {
        if (!core) fail("unknown action \"relaunch\"");
        core(run, a);
        applyStandIns(run);
    });
}

}  // namespace gold
