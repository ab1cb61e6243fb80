// Scenario verbs for figures: play a state on an animator as a script would, and check what the
// figure is playing.
#include "app/scenario/Scenario.h"
#include "engine/Engine.h"
#include "engine/animation/FigureAnimation.h"
#include "platform/Animator.h"
#include "platform/World.h"

namespace gold {

namespace {

using namespace scenario;

// Lets a scenario start a state on a named object's animator and check which state its figure is
// playing. Both steps go through one lookup that fails when the object or its animator is absent,
// so callers use the reference without testing it. The expect handler found at registration is
// copied into the new one, which keeps checks starting with figure and passes the rest on, so the
// order of registration matters.
Animator& animatorOf(const std::string& name) {
    auto o = world::findAny(name);
    if (!o) fail("no object named \"" + name + "\" in scene \"" + scenes().current() + "\"");
    Animator* a = o->get<Animator>();
    if (!a) fail("object \"" + name + "\" has no animator");
    return *a;
}

}  // namespace

void addAnimationScenarioActions(ScenarioActions& actions) {
    actions.add("animate", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 2, "animate OBJECT STATE");
        run.ensureStarted();
        animatorOf(a[0]).play(a[1]);
    });

    ScenarioAction other;
    if (const ScenarioAction* found = actions.find("expect")) other = *found;
    actions.add("expect", [other](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.empty() || a[0] != "figure") {
            if (!other) fail("unknown check \"" + (a.empty() ? std::string() : a[0]) + "\"");
            return other(run, a);
        }
        if (a.size() != 3) fail("usage: expect figure OBJECT STATE|none");
        run.ensureStarted();
        Animator& anim = animatorOf(a[1]);
        auto* module = run.engine().module<FigureAnimation>();
        if (!module || !module->poseOf(anim)) fail("\"" + a[1] + "\" has no figure");
        // An empty name means no state is playing; it becomes none so that the script has a word
        // to write for it.
        std::string is = module->stateOf(anim);
        if (is.empty()) is = "none";
        if (is != a[2]) fail("the figure of \"" + a[1] + "\" plays " + is + ", expected " + a[2]);
    });
}

}  // namespace gold
