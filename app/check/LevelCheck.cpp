/*
 * Loads scenes, runs their first frame and reports lookups that fail and things the hero cannot
 * reach. runCheck gives each scene an engine of its own and hands it to checkLoadedScene, which
 * notes what the file had active, lets the scripts start while the journal records, then has
 * readLevel turn the live colliders into solids and targets. The solids become a NavGrid; the walk
 * spreads over it from the start places and through the doors, and a target it does not touch is a
 * fault. The authored state must be taken before the first start, the level read after it.
 */
#include "app/check/LevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <tuple>
#include <sstream>

#include <unistd.h>

#include "app/GameSetup.h"
#include "app/SceneFiles.h"
#include "game/core/Catalog.h"
#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/LookupJournal.h"
#include "engine/ObjectStore.h"
#include "engine/SceneLoader.h"
#include "platform/CharacterMotor.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace gold::check {

namespace {

bool inScene(Engine& e, const SceneObject& o) { return e.objects().sceneOf(o) == e.sceneId(); }

// Visits the objects of the current scene alone; what the store holds under another scene id is
// passed over.
template <class F>
void eachObject(Engine& e, F&& f) {
    e.objects().forEach([&](SceneObject& o) {
        if (inScene(e, o)) f(o);
    });
}

bool carries(const SceneObject& o, const std::string& type) {
    for (auto& c : o.components())
        if (c->type() && c->type()->name == type) return true;
    return false;
}

Vec3 absv(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// A collider as a box in the world: exact for boxes, the enclosing box for the other shapes.
std::optional<SolidBox> boxOf(const SceneObject& o, const Collider& c) {
    const Vec3 scale = absv(o.transform().lossyScale());
    const Quat rot = o.transform().rotation();
    const Vec3 centre = o.transform().position() + rot.rotate(c.center().scaled(scale));
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return SolidBox{centre, box->size().scaled(scale) * 0.5f, rot};
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // The enclosing sphere takes the largest axis scale: radius 0.5 at scale (1, 2, 1) gives
        // half sizes of 1.
        const float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
        return SolidBox{centre, {r, r, r}, Quat{}};
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = capsule->radius() * std::max(scale.x, scale.z);
        // Half the height, but no less than the radius: radius 0.5 with height 0.6 gives 0.5
        // upwards, not 0.3, since the round ends do not shrink.
        return SolidBox{centre, {r, std::max(capsule->height() * scale.y * 0.5f, r), r}, rot};
    }
    if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        auto tris = mesh->resolvedTriangles();
        if (tris.empty()) return std::nullopt;
        // Starts inside out, so that the first vertex sets both corners. A mesh without triangles
        // has to leave before this, or the inverted box itself would be returned.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (Vec3 p : tris) {
            Vec3 w = o.transform().position() + rot.rotate(p.scaled(o.transform().lossyScale()));
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        return SolidBox{(lo + hi) * 0.5f, (hi - lo) * 0.5f, Quat{}};
    }
    return std::nullopt;
}

// Climbs the parents as well, so the children of a group that is shown later count along with it.
bool tagShownInPlay(const SceneObject& o, const std::vector<std::string>& tags) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (std::find(tags.begin(), tags.end(), p->tag()) != tags.end()) return true;
    return false;
}

bool isTargetTag(const std::string& tag) {
    const auto& tags = targetTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string at(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

// Without a hero, or without the component a value comes from, the defaults of MoveLimits stay.
// The capsule has to be read before the motor, because the step depends on the radius.
MoveLimits limitsOf(const SceneObject* hero) {
    MoveLimits m;
    if (!hero) return m;
    if (auto* capsule = hero->get<CapsuleCollider>()) {
        m.radius = capsule->radius();
        m.height = capsule->height();
    }
    if (auto* motor = hero->get<CharacterMotor>()) {
        // A jump rises v^2 / 2g under the motor's airborne weight, and flies while it rises and
        // falls; the grid keeps a margin below both.
        const float g = std::abs(physics::gravity().y) * std::max(motor->gravityMultiplier, 0.1f);
        // With g = 10, jump power 6 and walk speed 5, the full rise is 36 / 20 = 1.8 and the grid
        // gets 1.44; the flight lasts 1.2 s and covers 6, of which the grid gets 4.2. The floor of
        // 0.1 on the multiplier keeps a weightless motor from dividing by zero.
        m.jumpRise = 0.8f * motor->jumpPower * motor->jumpPower / (2 * g);
        m.jumpReach = 0.7f * motor->walkSpeed * 2 * motor->jumpPower / g;
        // A thin body gets a lower step: radius 0.5 gives 0.2, radius 0.2 gives 0.12.
        m.step = std::min(0.2f, m.radius * 0.6f);
    }
    return m;
}

}  // namespace

// A tag counts on the object or on a parent, a script class on the object itself only. Disabled
// colliders and triggers are included, unlike in lowestGround, and an object with several
// colliders gives one box for each.
std::vector<Bounds> boundsOfTagged(Engine& engine, const std::vector<std::string>& tags) {
    std::vector<Bounds> out;
    eachObject(engine, [&](SceneObject& o) {
        if (!o.activeInTree()) return;
        bool tagged = false;
        for (const SceneObject* p = &o; p && !tagged; p = p->parent())
            tagged = std::find(tags.begin(), tags.end(), p->tag()) != tags.end();
        for (const auto& script : tags) tagged = tagged || carries(o, script);
        if (!tagged) return;
        for (auto& c : o.components())
            if (auto* collider = dynamic_cast<const Collider*>(c.get()))
                if (auto box = boxOf(o, *collider)) out.push_back(Bounds::of(*box));
    });
    return out;
}

// Holds bare addresses and owns nothing. They are sorted because wasActive finds them by binary
// search, which compares the addresses and does not follow them.
AuthoredScene AuthoredScene::of(Engine& engine) {
    AuthoredScene a;
    eachObject(engine, [&](SceneObject& o) {
        if (o.activeInTree()) a.active.push_back(&o);
    });
    std::sort(a.active.begin(), a.active.end());
    return a;
}

bool AuthoredScene::wasActive(const SceneObject& o) const { return std::binary_search(active.begin(), active.end(), &o); }

// Compares the tops of the boxes, not their undersides: a floor with its top at 0 and a pit with
// its top at -5 give -5. An object with a RigidBody is left out whole, even a kinematic one.
std::optional<float> lowestGround(Engine& engine) {
    std::optional<float> lowest;
    eachObject(engine, [&](SceneObject& o) {
        if (!o.activeInTree() || o.get<RigidBody>()) return;
        for (auto& c : o.components()) {
            auto* collider = dynamic_cast<const Collider*>(c.get());
            if (!collider || !collider->enabled() || collider->isTrigger()) continue;
            if (auto box = boxOf(o, *collider)) {
                const float top = Bounds::of(*box).max.y;
                if (!lowest || top < *lowest) lowest = top;
            }
        }
    });
    return lowest;
}

// The first table entry with a match wins, whatever the order of the objects. The pointer leads
// into the static table of heroPlaces, so it outlives the scene.
const HeroPlaces* heroOfScene(Engine& engine) {
    const HeroPlaces* found = nullptr;
    for (const HeroPlaces& h : heroPlaces())
        eachObject(engine, [&](SceneObject& o) {
            if (!found && carries(o, h.script)) found = &h;
        });
    return found;
}

// Finds the hero first, since his subtree is left out of the colliders and his table says which
// hidden tags count. Then it sorts the colliders into solids and targets, and builds the grid
// last. A null grid on return means that a limit was passed, and the reason is in `faults`.
LevelModel readLevel(Engine& engine, const AuthoredScene& authored) {
    LevelModel level;
    const SceneObject* hero = nullptr;
    std::vector<std::string> shownInPlay;
    for (const HeroPlaces& h : heroPlaces())
        eachObject(engine, [&](SceneObject& o) {
            if (!hero && carries(o, h.script)) {
                hero = &o;
                level.heroScript = h.script;
                level.startPlaces = h.startPlaces;
                level.teleports = h.teleports;
                shownInPlay = h.shownInPlay;
            }
        });
    // A scene without a level hero is still walked from its player's place.
    if (!hero)
        eachObject(engine, [&](SceneObject& o) {
            if (!hero && o.tag() == names::kTagPlayer && o.get<CharacterMotor>()) hero = &o;
        });
    if (hero) level.start = hero->transform().position();

    std::vector<SolidBox> solids;
    eachObject(engine, [&](SceneObject& o) {
        // Bodies move (the hero, spheres, barrels in level two); what the scripts show later counts.
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p == hero) return;
        // Three ways to count: active now, shown later by its tag or a parent's, or active in the
        // file with its own flag still on. The last keeps an object whose parent a script has
        // hidden during the start frame.
        const bool live = o.activeInTree() || tagShownInPlay(o, shownInPlay) || (authored.wasActive(o) && o.activeFlag());
        if (!live) return;
        const bool finish = std::any_of(finishScripts().begin(), finishScripts().end(),
                                        [&](const std::string& s) { return carries(o, s); });
        const auto* body = o.get<RigidBody>();
        // Only a body that is not kinematic counts as moving. A trigger on a kinematic body
        // therefore remains a target, though its object gives no ground.
        const bool moves = body && !body->isKinematic();
        for (auto& c : o.components()) {
            auto* collider = dynamic_cast<const Collider*>(c.get());
            if (!collider || !collider->enabled()) continue;
            auto box = boxOf(o, *collider);
            if (!box) continue;
            // Has to come before the box is used: the grid turns coordinates into integer cells
            // and visits each cell under a box, which a far or NaN value would break or make
            // endless.
            if (!NavGrid::withinReach(Bounds::of(*box))) {
                level.faults.push_back("the collider of \"" + o.name() + "\" at " + at(box->center) + " lies more than " +
                                       std::to_string(static_cast<int>(NavGrid::kFarthest / 1000)) +
                                       " km from the origin on an axis; the check leaves it out");
                continue;
            }
            // Any body, kinematic or not, keeps a collider out of the ground, as the grid is built
            // once and cannot follow it.
            if (!collider->isTrigger() && !body) solids.push_back(*box);
            // A rolling body is no place to go; a barrel or a bottle is, whether it has a body or not.
            if (finish || isTargetTag(o.tag()) || (collider->isTrigger() && !moves))
                level.targets.push_back({o.name(), o.tag(), Bounds::of(*box), collider->isTrigger()});
        }
    });
    // Counted before the grid is built, because building it is what would use up the memory.
    // Overlapping boxes count in full each time, so the sum is an upper bound; a double holds it
    // without overflow.
    double cells = 0;
    for (const SolidBox& b : solids) cells += NavGrid::cellsCovered(b);
    if (cells > NavGrid::kMaxCells) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "the solid colliders cover %.0f cells of %.1f m, more than the check's limit of %.0f; the walk is not checked",
                      cells, NavGrid::kCell, NavGrid::kMaxCells);
        level.faults.push_back(buf);
        return level;
    }
    if (level.start && !NavGrid::withinReach(*level.start)) {
        level.faults.push_back("the hero's start place " + at(*level.start) + " lies too far from the origin to walk");
        return level;
    }
    level.grid = std::make_unique<NavGrid>(solids, limitsOf(hero));
    return level;
}

// Needs a scene that is loaded but not started, or the authored state and the lookups made at
// start would be lost. Faults gather in order: failed lookups, faults of reading the level, places
// the hero cannot stand, targets out of reach. Without a start place or a grid the walk is left
// out, and `walked` stays as it was.
std::vector<std::string> checkLoadedScene(Engine& engine, const std::string& scene, std::string* walked) {
    std::vector<std::string> faults;
    const AuthoredScene authored = AuthoredScene::of(engine);

    // The start frame, with the names and tags the scripts look up as they wake and start in
    // the journal: each one they miss is a fault.
    LookupJournal& journal = engine.objects().lifecycle().journal();
    // Drops entries from before this scene, so that only its own start frame is judged.
    journal.clear();
    journal.setRecording(true);
    engine.runPendingStarts();
    engine.step();
    journal.setRecording(false);
    // Tells each miss once: a script that asks for the same tag on ten objects gives one fault,
    // but the same key looked up by name and by tag gives two.
    std::set<std::tuple<std::string, std::string, bool>> told;
    for (const Lookup& l : journal.entries()) {
        if (l.found || !told.insert({l.script, l.key, l.byTag}).second) continue;
        faults.push_back(scene + ": " + l.script + " looks for an object " + (l.byTag ? "tagged" : "named") + " \"" +
                         l.key + "\", which the scene lacks" + (l.anyState ? "" : " (or has hidden)"));
    }
    journal.clear();
    if (engine.sceneId() == 0 || !engine.lastLoadError().empty()) return faults;
    LevelModel level = readLevel(engine, authored);
    for (const auto& f : level.faults) faults.push_back(scene + ": " + f);
    if (!level.start || !level.grid) return faults;
    const NavGrid& grid = *level.grid;

    // Where the hero can be: his own place, the checkpoint places, and every door's landing
    // once that door is within reach.
    std::vector<char> reached(grid.size(), 0);
    // Tests from coarse to fine and reports only the first that fails. The distance must come
    // first, as the later tests turn the place into a cell number. A place that fails adds nothing
    // to `reached`.
    auto enter = [&](Vec3 p, const std::string& what) {
        if (!NavGrid::withinReach(p)) {
            faults.push_back(scene + ": " + what + " " + at(p) + " lies too far from the origin to walk");
            return;
        }
        if (!grid.onGround(p)) {
            faults.push_back(scene + ": " + what + " " + at(p) + " is not on ground");
            return;
        }
        if (grid.insideSolid(p)) {
            faults.push_back(scene + ": " + what + " " + at(p) + " is inside a solid object");
            return;
        }
        if (auto n = grid.nodeNear(p)) grid.spread({*n}, reached);
        else faults.push_back(scene + ": " + what + " " + at(p) + " leaves the hero no room to stand");
    };
    if (level.start) enter(*level.start, "the hero's start place");
    for (Vec3 p : level.startPlaces) enter(p, "the checkpoint place");
    std::vector<bool> used(level.teleports.size(), false);
    // Repeats until a pass opens no new door, since a landing may bring an earlier door within
    // reach. If door A is only reachable from the landing of door B, listed after it, pass one
    // uses B, pass two uses A and pass three ends the loop. Each door is used once at most, so it
    // does end.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < level.teleports.size(); ++i) {
            if (used[i]) continue;
            for (const auto& t : level.targets)
                if (t.tag == level.teleports[i].doorTag && grid.touches(reached, t.bounds)) {
                    used[i] = more = true;
                    enter(level.teleports[i].landing, "the landing of \"" + t.tag + "\"");
                    break;
                }
        }
    }
    // Doors the walk did not use still get their landing tested for ground; those it used were
    // tested by `enter`, and would be reported twice here.
    for (std::size_t i = 0; i < level.teleports.size(); ++i)
        if (!used[i] && NavGrid::withinReach(level.teleports[i].landing) && !grid.onGround(level.teleports[i].landing))
            faults.push_back(scene + ": the landing of \"" + level.teleports[i].doorTag + "\" " +
                             at(level.teleports[i].landing) + " is not on ground");
    // Runs after the door loop has settled, because a target may be within reach only from a
    // landing.
    for (const auto& t : level.targets) {
        if (grid.touches(reached, t.bounds)) continue;
        faults.push_back(scene + ": the hero cannot reach \"" + t.name + "\"" + (t.tag.empty() ? "" : " (tag \"" + t.tag + "\")") +
                         " at " + at((t.bounds.min + t.bounds.max) * 0.5f));
    }
    if (walked)
        *walked = std::to_string(level.targets.size()) + " things to reach, " + std::to_string(grid.size()) +
                  " standing places";
    return faults;
}

// A scene that cannot be found does not stop the others, and an exception becomes a fault of its
// scene, so each argument is worked through.
int runCheck(const std::vector<std::string>& scenes, const CheckOptions& options, std::ostream& out) {
    namespace fs = std::filesystem;
    bool sound = true, missing = false;
    for (const std::string& given : scenes) {
        const auto argument = resolveSceneArgument(given, options.scenesDir, out);
        if (!argument) {
            missing = true;
            continue;
        }
        const std::string& scene = argument->scene;
        const std::string& scenesDir = argument->scenesDir;
        std::error_code ec;
        const GameOptions o = scratchGameOptions("check", scenesDir, options.settingsFile);
        const fs::path data = o.dataDir;
        std::vector<std::string> faults;
        std::string walked;
        try {
            auto engine = makeGameEngine(o);
            // Entered but not started, so the check sees the scene as its file made it.
            const fs::path file = engine->loader().pathOf(scene);
            std::ifstream in(file, std::ios::binary);
            if (!in) throw std::runtime_error(file.string() + ": cannot be read");
            // Kept as text because the same scene is loaded twice from it.
            std::stringstream text;
            text << in.rdbuf();
            engine->loadFromText(text.str(), file.string(), scene);
            faults = checkLoadedScene(*engine, scene, &walked);
            // A second visit, as after a lost life: the first is unloaded for another scene, whose
            // going leaves the freed slots in another order; the game's state goes on as it is.
            if (engine->lastLoadError().empty()) {
                engine->loadFromText(R"({"objects": []})", "(the scene between two visits)", "Between");
                engine->step();
                engine->loadFromText(text.str(), file.string(), scene);
                // Only what the first visit did not report is added, with a mark that it takes a
                // second visit to see it.
                for (const std::string& f : checkLoadedScene(*engine, scene))
                    if (std::find(faults.begin(), faults.end(), f) == faults.end()) faults.push_back(f + " (on a second visit)");
            }
        } catch (const std::exception& e) {
            faults.push_back(scene + ": " + e.what());
        }
        // The engine has gone with the end of the try block, so nothing of it still uses the
        // folder. The error code keeps a failed removal from throwing and ending the run.
        fs::remove_all(data, ec);
        for (const auto& f : faults) out << f << "\n";
        if (faults.empty()) out << scene << ": ok" << (walked.empty() ? "" : " (" + walked + ")") << "\n";
        sound = sound && faults.empty();
    }
    // A missing scene outranks a fault: one missing and one faulty scene together give 2.
    return missing ? 2 : sound ? 0 : 1;
}

}  // namespace gold::check
