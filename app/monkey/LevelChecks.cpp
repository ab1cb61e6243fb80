/*
 * Checks a playing scene once a frame and returns the first rule found broken, or nothing. A
 * change of scene id triggers the visit check, which finds the level's lowest ground and compares
 * the names of the active world objects with those stored at the scene's first recorded visit.
 * After that the hero's height is tested against that ground, and last the controls. Scenes
 * without an active hero get only the visit check.
 */
#include "app/monkey/LevelChecks.h"

#include <algorithm>
#include <cstdio>

#include "app/check/LevelCheck.h"
#include "game/core/Catalog.h"
#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
#include "game/hero/FixedButton.h"
#include "game/hero/JoyScript.h"
#include "platform/CharacterMotor.h"
#include "platform/Joystick.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {

bool inScene(Engine& e, const SceneObject& o) { return e.objects().sceneOf(o) == e.sceneId(); }

// The object counts as under itself. A null ancestor gives false, because the walk ends before it
// compares a null parent.
bool under(const SceneObject& o, const SceneObject* ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

bool tagUnder(const SceneObject& o, const std::vector<std::string>& tags) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (std::find(tags.begin(), tags.end(), p->tag()) != tags.end()) return true;
    return false;
}

// The maze pieces are carved anew at every visit.
bool mazePiece(const std::string& name) {
    // rfind with position 0 tests only the start of the name. The space that ends each prefix
    // matters: "Floor 0,1" is a maze piece, "Floorboard" is not.
    for (const char* prefix : {"Floor ", "West Wall ", "East Wall ", "North Wall ", "South Wall "})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// A button with no target object named acts on its own object. The first component whose type has
// the script's name decides the answer, and a missing object, script or operation makes the button
// not pressable.
bool pressable(const Button& b) {
    if (!b.object().activeInTree() || !b.interactable || !b.enabled()) return false;
    SceneObject* target = b.targetObject.empty() ? &b.object() : world::findAny(b.targetObject).get();
    if (!target) return false;
    for (auto& c : target->components())
        if (c->type() && c->type()->name == b.targetScript) return c->type()->operations.count(b.operation) > 0;
    return false;
}

SceneObject* levelHero(Engine& e) {
    SceneObject* hero = nullptr;
    e.objects().forEach([&](SceneObject& o) {
        if (!hero && inScene(e, o) && o.activeInTree() && o.get<JoyScript>() && o.get<CharacterMotor>()) hero = &o;
    });
    return hero;
}

std::string at(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

// While the clock runs with no panel, message or ad up, the joystick, the jump button and the
// pause button are on screen and answer. Anything up beside the play canvas has a button of its
// own that can be pressed.
std::optional<Broken> controls(Engine& e, SceneObject& hero) {
    if (e.time().timeScale() != 1.0f) return std::nullopt;
    if (auto* d = e.module<DeviceServices>())
        if (d->primary().showingCount() > 0 || d->fallback().showing()) return std::nullopt;
    // The canvas found by tag wins over the one found by name. With neither, any pressable button
    // in the scene counts as a panel and the check stands aside.
    const SceneObject* playCanvas = world::findAny("CanvasInitial").get();
    if (SceneObject* tagged = world::findWithTag(names::kTagCanvasInitial).get()) playCanvas = tagged;
    bool panelUp = false;
    const Button* pause = nullptr;
    e.objects().forEach([&](SceneObject& o) {
        if (!inScene(e, o)) return;
        for (Button* b : o.getAll<Button>()) {
            // Taken without asking whether it is active, so a hidden pause button is still found
            // here and then reported as missing below.
            if (b->operation == "Pause" && !pause) pause = b;
            if (!panelUp && pressable(*b) && !(playCanvas && under(o, playCanvas))) panelUp = true;
        }
    });
    // A scene with no pause button at all is not judged.
    if (panelUp || !pause) return std::nullopt;
    const auto* joy = hero.get<JoyScript>();
    std::string missing;
    const Joystick* stick = joy->LeftJoystick.get();
    if (!stick || !stick->object().activeInTree() || !stick->enabled()) missing += " the joystick";
    const FixedButton* jump = joy->Button.get();
    if (!jump || !jump->object().activeInTree() || !jump->enabled()) missing += " the jump button";
    if (!pressable(*pause)) missing += " the pause button \"" + pause->object().name() + "\"";
    if (missing.empty()) return std::nullopt;
    return Broken{"the controls are there while a level plays",
                  "time runs with no panel, message or ad up, but these are gone or do not answer:" + missing};
}

}  // namespace

std::optional<Broken> LevelChecks::onVisit(Engine& e) {
    lowestGround_ = levelHero(e) ? check::lowestGround(e) : std::nullopt;
    // The world objects active after the start frame, less what the level's hero shows as play
    // goes (the finish, the gold road, level two's doors) and the maze pieces.
    const check::HeroPlaces* places = check::heroOfScene(e);
    std::vector<std::string> active;
    e.objects().forEach([&](SceneObject& o) {
        if (!inScene(e, o) || !o.activeInTree() || mazePiece(o.name())) return;
        if (!o.get<Renderer>() && !o.get<Collider>()) return;
        if (places && tagUnder(o, places->shownInPlay)) return;
        active.push_back(o.name());
    });
    // Sorting makes the comparison independent of the order objects are walked in, and
    // set_difference needs both lists sorted. Repeated names stay in: three of a name at first and
    // two now reports one gone.
    std::sort(active.begin(), active.end());
    // emplace leaves an existing entry as it is, so later visits are always compared with the
    // first recorded one, not with the visit before.
    auto [it, first] = firstVisit_.emplace(e.current(), active);
    if (first || it->second == active) return std::nullopt;
    std::vector<std::string> gone, added;
    std::set_difference(it->second.begin(), it->second.end(), active.begin(), active.end(), std::back_inserter(gone));
    std::set_difference(active.begin(), active.end(), it->second.begin(), it->second.end(), std::back_inserter(added));
    auto list = [](const std::vector<std::string>& v) {
        std::string out;
        // At most 8 names are written, then the full count: 10 names give 8 of them and ", ...
        // (10)".
        for (std::size_t i = 0; i < v.size() && i < 8; ++i) out += (i ? ", " : "") + v[i];
        if (v.size() > 8) out += ", ... (" + std::to_string(v.size()) + ")";
        return out.empty() ? std::string("none") : out;
    };
    return Broken{"a second visit starts like the first",
                  "\"" + e.current() + "\" started without " + list(gone) + "; with " + list(added) + " more than at its first visit"};
}

std::optional<Broken> LevelChecks::check(Engine& e) {
    if (e.sceneId() != sceneId_) {
        // The scene the run begins in may have been played for a while (a prelude, the bot):
        // only a scene entered during the run shows how it starts.
        const bool entered = sceneId_ != 0;
        sceneId_ = e.sceneId();
        if (entered) {
            if (auto b = onVisit(e)) return b;
        } else {
            // Nothing is stored or compared for this scene, so its next visit may become its first
            // recorded one. Without a hero the ground is emptied, which keeps the last scene's
            // value from being used.
            lowestGround_ = levelHero(e) ? check::lowestGround(e) : std::nullopt;
        }
    }
    SceneObject* hero = levelHero(e);
    if (!hero) return std::nullopt;
    const Vec3 p = hero->transform().position();
    // With the lowest ground at 2.0 the hero may sink to -6.0, and only a height below that breaks
    // the rule.
    if (lowestGround_ && p.y < *lowestGround_ - kFallMargin) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(*lowestGround_));
        return Broken{"the hero never falls out of the world",
                      "the hero is at " + at(p) + ", more than " + std::to_string(static_cast<int>(kFallMargin)) +
                          " m below the level's lowest ground (" + buf + ")"};
    }
    return controls(e, *hero);
}

}  // namespace gold
