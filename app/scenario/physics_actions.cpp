// Scenario verbs for the controls and the physical world: the joystick, the jump button,
// placing objects, and checks on bodies, the hero's move and what animators and sounds did.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/scenario/Scenario.h"
#include "engine/AnimatorHistory.h"
#include "engine/AudioBackend.h"
#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "game/hero/FixedButton.h"
#include "game/hero/JoyScript.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/CharacterMotor.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

namespace {

using namespace scenario;

// Drives the joystick and jump button, moves objects, and checks bodies, movement, animator
// history and sound counts. Controls are searched for by component type in the current scene,
// while other objects are found by name, and either lookup fails the step when nothing fits.
// Checks read their numbers, start the run, fetch the live value and compare it within a tolerance
// or against a true or false word. A check that is not known here goes on to the expect handler
// captured at registration.
float numberf(const std::string& s) { return real(s); }

// Four significant digits are printed, so 1.23456 reads 1.235. A failure message can therefore
// show two vectors that look equal although the check, which uses the full values, told them
// apart.
std::string show(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.4g, %.4g, %.4g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

// The first component of the kind in the current scene, on an active object when there is one.
template <class T>
T* sceneComponent(ScenarioRun& run) {
    // The walk covers the objects of every scene the engine holds, so those outside the current
    // one are skipped by their scene id. The first inactive match is kept only as a fallback and
    // gives way to the first active one: with matches inactive A, active B, active C, the result
    // is B.
    Engine& e = run.engine();
    T* found = nullptr;
    bool foundActive = false;
    e.objects().forEach([&](SceneObject& o) {
        // Returning from the callback does not end the walk, so this flag is what keeps a later
        // active object from replacing the first.
        if (foundActive || e.objects().sceneOf(o) != e.sceneId()) return;
        if (T* c = o.get<T>()) {
            if (o.activeInTree()) {
                found = c;
                foundActive = true;
            } else if (!found) {
                found = c;
            }
        }
    });
    // Null when the scene has no such component; callers decide whether that fails the step.
    return found;
}

// Gives a reference, so callers need no null test; a name that is not found ends the step here.
SceneObject& anyObject(const std::string& name) {
    SceneObject* o = world::findAny(name).get();
    if (!o) fail("no object named \"" + name + "\" in scene \"" + scenes().current() + "\"");
    return *o;
}

// The template argument picks the component, and kind only supplies the words for the failure
// message, so the two have to be kept in agreement by hand.
template <class T>
T& componentOf(const std::string& name, const char* kind) {
    T* c = anyObject(name).get<T>();
    if (!c) fail("object \"" + name + "\" has no " + kind);
    return *c;
}

Joystick& theJoystick(ScenarioRun& run) {
    Joystick* j = sceneComponent<Joystick>(run);
    if (!j) fail("the scene \"" + scenes().current() + "\" has no joystick");
    return *j;
}

// The hero's jump button, else any jump button of the scene.
SceneObject& theJumpButton(ScenarioRun& run) {
    // The button wired to the script wins, because a scene may hold several. The search below is
    // reached both when there is no such script and when its Button is unset.
    if (JoyScript* joy = sceneComponent<JoyScript>(run))
        if (FixedButton* b = joy->Button.get()) return b->object();
    if (FixedButton* b = sceneComponent<FixedButton>(run)) return b->object();
    fail("the scene \"" + scenes().current() + "\" has no jump button");
}

// Each call sends a new event with default fields, so a handler gets no pointer position from the
// script.
void pointer(SceneObject& o, bool down) {
    PointerEvent ev;
    if (down) dispatch::pointerDown(o, ev);
    else dispatch::pointerUp(o, ev);
}

// "X Y Z" optionally followed by "within TOLERANCE", from args[first].
Vec3 vectorArg(const std::vector<std::string>& a, std::size_t first, float& tolerance, float defaultTolerance,
               const char* usage) {
    // The count includes the words before the vector. With first at 2, "position Hero 1 2 3" has 5
    // words and "position Hero 1 2 3 within 0.1" has 7; other lengths fail before any index is
    // read.
    if (a.size() != first + 3 && !(a.size() == first + 5 && a[first + 3] == "within")) fail(std::string("usage: ") + usage);
    tolerance = a.size() == first + 5 ? numberf(a[first + 4]) : defaultTolerance;
    return {numberf(a[first]), numberf(a[first + 1]), numberf(a[first + 2])};
}

void near(const std::string& what, Vec3 is, Vec3 want, float tolerance) {
    // The tolerance is a straight-line distance and not a limit per axis: being 0.8 off in both x
    // and z is about 1.13 off and fails within 1. A gap equal to the tolerance passes.
    if ((is - want).length() > tolerance)
        fail(what + " is " + show(is) + ", expected " + show(want) + " within " + std::to_string(tolerance));
}

float angleGap(float a, float b) {
    // Gives the short way round, from 0 to 180 degrees. For 350 and 10 the difference is 340,
    // which becomes 20; for 370 and 5 it is 365, which fmod brings down to 5. Without this,
    // 359.999 would not match 0.
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// Returns false when the check is none of ours.
bool physicsCheck(ScenarioRun& run, const std::vector<std::string>& a) {
    // The first word is read unchecked, so the caller must rule out an empty argument list.
    const std::string& what = a[0];
    float tol = 0;
    if (what == "position") {
        const char* usage = "expect position OBJECT X Y Z [within DISTANCE]";
        // The name must be present before the run is started; the count of the remaining words is
        // checked afterwards by vectorArg.
        if (a.size() < 2) fail(std::string("usage: ") + usage);
        run.ensureStarted();
        Vec3 want = vectorArg(a, 2, tol, 1e-3f, usage);
        near("position of \"" + a[1] + "\"", anyObject(a[1]).transform().position(), want, tol);
    } else if (what == "velocity") {
        const char* usage = "expect velocity OBJECT X Y Z [within SPEED]";
        if (a.size() < 2) fail(std::string("usage: ") + usage);
        run.ensureStarted();
        Vec3 want = vectorArg(a, 2, tol, 1e-2f, usage);
        near("velocity of \"" + a[1] + "\"", componentOf<RigidBody>(a[1], "rigid body").velocity(), want, tol);
    } else if (what == "rotation") {
        const char* usage = "expect rotation OBJECT X Y Z [within DEGREES]";
        if (a.size() < 2) fail(std::string("usage: ") + usage);
        run.ensureStarted();
        Vec3 want = vectorArg(a, 2, tol, 0.01f, usage);
        Vec3 is = anyObject(a[1]).transform().eulerAngles();
        // The three angles are compared one by one, so the script has to write the same triple the
        // transform reports, give or take full turns.
        if (angleGap(is.x, want.x) > tol || angleGap(is.y, want.y) > tol || angleGap(is.z, want.z) > tol)
            fail("rotation of \"" + a[1] + "\" is " + show(is) + " degrees, expected " + show(want));
    } else if (what == "move") {
        const char* usage = "expect move OBJECT X Y Z [within LENGTH]";
        if (a.size() < 2) fail(std::string("usage: ") + usage);
        run.ensureStarted();
        Vec3 want = vectorArg(a, 2, tol, 1e-3f, usage);
        near("move vector of \"" + a[1] + "\"", componentOf<ThirdPersonUserControl>(a[1], "user control").m_Move, want, tol);
    } else if (what == "moving") {
        // Walking, whichever way the camera looks: more than 0.5 m/s along the ground.
        if (a.size() != 3) fail("usage: expect moving OBJECT true|false");
        run.ensureStarted();
        // The vertical part is left out so that falling or jumping is not taken for walking: a
        // velocity of (0.3, -9, 0.3) has a ground speed of about 0.42 and counts as not moving.
        const Vec3 v = componentOf<RigidBody>(a[1], "rigid body").velocity();
        const float speed = std::sqrt(v.x * v.x + v.z * v.z);
        if ((speed > 0.5f) != boolean(a[2]))
            fail("\"" + a[1] + "\" moves at " + std::to_string(speed) + " m/s along the ground");
    } else if (what == "steered") {
        // The controls reach the hero: his user control hands the motor a move (a wall may hold him).
        if (a.size() != 3) fail("usage: expect steered OBJECT true|false");
        run.ensureStarted();
        // This reads the move vector held by the user control, not the speed of the body.
        const float length = componentOf<ThirdPersonUserControl>(a[1], "user control").m_Move.length();
        if ((length > 0.5f) != boolean(a[2])) fail("the move of \"" + a[1] + "\" is " + std::to_string(length) + " long");
    } else if (what == "kinematic") {
        if (a.size() != 3) fail("usage: expect kinematic OBJECT true|false");
        run.ensureStarted();
        bool is = componentOf<RigidBody>(a[1], "rigid body").isKinematic();
        if (is != boolean(a[2])) fail("\"" + a[1] + "\" is " + (is ? "kinematic" : "not kinematic"));
    } else if (what == "grounded") {
        if (a.size() != 3) fail("usage: expect grounded OBJECT true|false");
        run.ensureStarted();
        bool is = componentOf<CharacterMotor>(a[1], "character motor").isGrounded();
        if (is != boolean(a[2])) fail("\"" + a[1] + "\" is " + (is ? "on the ground" : "off the ground"));
    } else if (what == "played") {
        if (a.size() < 3) fail("usage: expect played OBJECT STATE [STATE ...]");
        run.ensureStarted();
        const auto& history = animatorHistory(componentOf<Animator>(a[1], "animator"));
        std::vector<std::string> want(a.begin() + 2, a.end());
        bool found = false;
        // The wanted states must follow one another without gaps: in Idle, Run, Jump the pair Run,
        // Jump is found at index 1, but Idle, Jump is not found. Adding to i rather than
        // subtracting the sizes keeps the unsigned arithmetic from wrapping when the history is
        // shorter than the list.
        for (std::size_t i = 0; i + want.size() <= history.size() && !found; ++i)
            found = std::equal(want.begin(), want.end(), history.begin() + static_cast<std::ptrdiff_t>(i));
        if (!found) {
            std::string seen;
            for (auto& s : history) seen += (seen.empty() ? "" : ", ") + s;
            fail("the animator of \"" + a[1] + "\" did not play those states in a row; it played: " +
                 (seen.empty() ? "nothing" : seen));
        }
    } else if (what == "sounds") {
        if (a.size() != 3) fail("usage: expect sounds OBJECT COUNT");
        run.ensureStarted();
        int is = soundPlays(componentOf<AudioSource>(a[1], "audio source")).count;
        // The expected count is parsed as a float, so a fraction such as 2.5 matches no count.
        if (static_cast<float>(is) != numberf(a[2]))
            fail("\"" + a[1] + "\" played " + std::to_string(is) + " sounds, expected " + a[2]);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void addPhysicsScenarioActions(ScenarioActions& actions) {
    // Release is handled first because it is the one form with a single word.
    actions.add("joystick", [](ScenarioRun& run, const std::vector<std::string>& a) {
        run.ensureStarted();
        if (a.size() == 1 && a[0] == "release") return theJoystick(run).release();
        if (a.size() != 2 && !(a.size() == 4 && a[2] == "for"))
            fail("usage: joystick X Y | joystick X Y for SECONDS | joystick release");
        Vec2 at{numberf(a[0]), numberf(a[1])};
        // Without "for" nothing in this step lets go, so the stick stays held for later steps
        // until a release.
        theJoystick(run).hold(at);
        if (a.size() == 4) {
            run.seconds(numberf(a[3]));
            // The scene may have changed meanwhile: release whatever joystick it has now.
            if (Joystick* j = sceneComponent<Joystick>(run)) j->release();
        }
    });
    actions.add("jump", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 1) fail("usage: jump press|release|tap");
        run.ensureStarted();
        // The button is looked up once, so both halves of a tap go to the same object.
        SceneObject& button = theJumpButton(run);
        if (a[0] == "press") pointer(button, true);
        else if (a[0] == "release") pointer(button, false);
        else if (a[0] == "tap") {
            // Press and release are sent back to back, with no frame run between them.
            pointer(button, true);
            pointer(button, false);
        } else fail("usage: jump press|release|tap");
    });
    actions.add("place", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() != 4) fail("usage: place OBJECT X Y Z");
        run.ensureStarted();
        // Only the position is written here; rotation and the body's velocity are not set by this
        // step.
        anyObject(a[0]).transform().setPosition({numberf(a[1]), numberf(a[2]), numberf(a[3])});
    });

    // Our checks join the core "expect" verb; the others still go to it.
    ScenarioAction core;
    // Copied before expect is added again, so the new handler keeps its own fallback. When there
    // was none, an unknown check fails by name.
    if (const ScenarioAction* found = actions.find("expect")) core = *found;
    actions.add("expect", [core](ScenarioRun& run, const std::vector<std::string>& a) {
        if (!a.empty() && physicsCheck(run, a)) return;
        if (!core) fail("unknown check \"" + (a.empty() ? std::string() : a[0]) + "\"");
        core(run, a);
    });
}

}  // namespace gold
