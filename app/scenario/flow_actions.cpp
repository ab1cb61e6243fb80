#include <memory>
#include <string>

#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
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
            auto o = world::findAny(a[0]);
            if (!o) fail("no object named \"" + a[0] + "\" in scene \"" + scenes().current() + "\"");
            o->setActive(on);
        });
    }

    // ads expire next-load: the next rewarded video goes stale as it loads, before any screen
    // hears of it. Every other "ads" step goes on to the services' verb.
    ScenarioAction ads;
    if (const ScenarioAction* found = actions.find("ads")) ads = *found;
    actions.add("ads", [ads](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() == 2 && a[0] == "expire" && a[1] == "next-load") {
            auto* services = run.engine().module<DeviceServices>();
            if (!services) fail("this engine has no device services");
            SimulatedPrimaryAds& net = services->primary();
            auto once = std::make_shared<AdSubscription>();
            AdEvent loaded = net.rewardedVideo().onAdLoaded;
            *once = loaded.subscribe({}, [&net, loaded, once](const AdEventArgs&) mutable {
                net.expireLoaded();
                loaded.unsubscribe(*once);
            });
            return;
        }
        if (!ads) fail("unknown action \"ads\"");
        ads(run, a);
    });
}

}  // namespace gold
