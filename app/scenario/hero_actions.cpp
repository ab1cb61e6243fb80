// Scenario verbs for what the hero meets: contacts and trigger entries with named objects
// (without steering the hero there), stand-in scenes, and checks on what shows, the renderer,
// the animator and the sounds.
#include <cmath>
#include <limits>
#include <cstdio>

#include "app/scenario/Scenario.h"
#include "engine/AnimatorHistory.h"
#include "engine/AudioBackend.h"
#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {

using namespace scenario;

SceneObject& named(const std::string& name) {
    SceneObject* o = world::findAny(name).get();
    if (!o) fail("no object named \"" + name + "\" in scene \"" + scenes().current() + "\"");
    return *o;
}

using Meeting = dispatch::ContactKind;

// As the physics world tells it (dispatch::meet): each side's scripts hear of the other side and
// its touching collider, an inactive side hears nothing, and a handler that ends its own object
// stops the rest.
void between(const std::string& a, const std::string& b, Meeting kind) {
    // Both names are resolved before anything is delivered, so a misspelt second name fails the
    // step with neither side having heard of the meeting.
    SceneObject& first = named(a);
    SceneObject& second = named(b);
    dispatch::meet(first, second, kind);
}

// Only the two exact words are accepted. The function has no return after fail, so it relies on
// fail never coming back.
bool onOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    fail("expected on or off, got \"" + word + "\"");
}

// Asks for a count between 0 and the largest int, the range in which the cast to int loses
// nothing.
int whole(const std::string& word) {
    return static_cast<int>(scenario::whole(word, 0, std::numeric_limits<int>::max(), "a count"));
}

// Returns false when the check is none of ours.
bool heroCheck(ScenarioRun& run, const std::vector<std::string>& a) {
    // The first word is read unchecked, so the caller must rule out an empty argument list.
    const std::string& what = a[0];
    if (what == "shown") {
        need(a, 3, "expect shown OBJECT true|false");
        run.ensureStarted();
        SceneObject& o = named(a[1]);
        const PictureWidget* picture = o.get<PictureWidget>();
        // An object counts as shown when it and its parents are active. A picture widget must also
        // be enabled, while an object without one is judged by activity alone.
        const bool is = o.activeInTree() && (!picture || picture->enabled());
        if (is != boolean(a[2])) fail("\"" + a[1] + "\" is " + (is ? "shown" : "not shown"));
    } else if (what == "renderer") {
        need(a, 3, "expect renderer OBJECT on|off");
        run.ensureStarted();
        const Renderer* r = named(a[1]).get<Renderer>();
        if (!r) fail("object \"" + a[1] + "\" has no renderer");
        if (r->enabled() != onOff(a[2])) fail("the renderer of \"" + a[1] + "\" is " + (r->enabled() ? "on" : "off"));
    } else if (what == "colour") {
        if (a.size() != 5 && a.size() != 6) fail("usage: expect colour OBJECT R G B [A]");
        run.ensureStarted();
        const Renderer* r = named(a[1]).get<Renderer>();
        if (!r) fail("object \"" + a[1] + "\" has no renderer");
        // Alpha defaults to 1 when left out, so a half transparent renderer fails a check written
        // with three numbers.
        const Color want{real(a[2]), real(a[3]), real(a[4]), a.size() == 6 ? real(a[5]) : 1.0f};
        const Color& is = r->color;
        // Each channel may be off by 0.001: 0.5005 passes for 0.5, but 0.502 does not.
        if (std::abs(is.r - want.r) > 1e-3f || std::abs(is.g - want.g) > 1e-3f || std::abs(is.b - want.b) > 1e-3f ||
            std::abs(is.a - want.a) > 1e-3f) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%.3g, %.3g, %.3g, %.3g)", static_cast<double>(is.r),
                          static_cast<double>(is.g), static_cast<double>(is.b), static_cast<double>(is.a));
            fail("the colour of \"" + a[1] + "\" is " + buf);
        }
    } else if (what == "played-count") {
        need(a, 4, "expect played-count OBJECT STATE N");
        run.ensureStarted();
        const Animator* anim = named(a[1]).get<Animator>();
        if (!anim) fail("object \"" + a[1] + "\" has no animator");
        int n = 0;
        // The comparison adds 1 or 0, and repeats count each time: a history of Idle, Run, Idle
        // gives 2 for Idle.
        for (const auto& s : animatorHistory(*anim)) n += s == a[2];
        if (n != whole(a[3]))
            fail("the animator of \"" + a[1] + "\" started \"" + a[2] + "\" " + std::to_string(n) + " times");
    } else if (what == "sound") {
        need(a, 4, "expect sound OBJECT CLIP N");
        run.ensureStarted();
        const AudioSource* source = named(a[1]).get<AudioSource>();
        if (!source) fail("object \"" + a[1] + "\" has no audio source");
        const SoundPlays plays = soundPlays(*source);
        // "step_wood_*" counts every clip of a list.
        const bool prefix = !a[2].empty() && a[2].back() == '*';
        // The star is cut off, so "step_wood_*" looks for names beginning with "step_wood_". Two
        // plays of one such clip and three of another give 5. A lone star leaves an empty prefix,
        // which matches every clip.
        const std::string want = prefix ? a[2].substr(0, a[2].size() - 1) : a[2];
        int n = 0;
        for (const auto& [clip, count] : plays.byClip)
            if (prefix ? clip.rfind(want, 0) == 0 : clip == want) n += count;
        if (n != whole(a[3])) fail("\"" + a[1] + "\" played \"" + a[2] + "\" " + std::to_string(n) + " times");
    } else {
        return false;
    }
    return true;
}

}  // namespace

void addHeroScenarioActions(ScenarioActions& actions) {
    actions.add("contact", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 3 || (a[0] != "begin" && a[0] != "end")) fail("usage: contact begin|end OBJECT OTHER");
        run.ensureStarted();
        between(a[1], a[2], a[0] == "begin" ? Meeting::Begin : Meeting::End);
    });
    actions.add("trigger", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 3 || a[0] != "enter") fail("usage: trigger enter VOLUME OTHER");
        run.ensureStarted();
        between(a[1], a[2], Meeting::Trigger);
    });
    actions.add("scene", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 3 || a[0] != "stand-in") fail("usage: scene stand-in SCENE FILE");
        run.engine().setStandIn(a[1], a[2]);
    });

    // The handler is copied before expect is added again, so the new one owns what it falls back
    // to and does not depend on the pointer from find.
    ScenarioAction previous;
    if (const ScenarioAction* found = actions.find("expect")) previous = *found;
    actions.add("expect", [previous](ScenarioRun& run, const std::vector<std::string>& a) {
        if (!a.empty() && heroCheck(run, a)) return;
        if (!previous) fail("unknown check \"" + (a.empty() ? std::string() : a[0]) + "\"");
        previous(run, a);
    });
}

}  // namespace gold
