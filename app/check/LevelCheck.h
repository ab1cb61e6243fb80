#pragma once
// `goldroad check`: loads scenes headless and reports what a player could not find or reach.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/check/LevelHeroes.h"
#include "app/check/NavGrid.h"

namespace gold {
class Engine;
class SceneObject;
}

namespace gold::check {

// A level as the hero meets it: the ground grid, what there is to reach, and where he may start.
struct LevelModel {
    struct Target {
        std::string name, tag;
        Bounds bounds;
        bool trigger = false;
    };
    std::string heroScript;  // empty in a scene without a level hero
    std::optional<Vec3> start;
    std::vector<Vec3> startPlaces;
    std::vector<Teleport> teleports;
    std::vector<Target> targets;
    std::unique_ptr<NavGrid> grid;  // null when the scene is beyond what the check walks
    std::vector<std::string> faults;  // found while reading it (far places, too many cells)
};

// Marks the scene's objects as the file made them, before any script has started.
struct AuthoredScene {
    std::vector<const SceneObject*> active;
    static AuthoredScene of(Engine& engine);
    bool wasActive(const SceneObject& o) const;
};

// The boxes of the colliders of the scene's active objects that carry one of `tags` (or whose
// parent does), or a script class of that name.
std::vector<Bounds> boundsOfTagged(Engine& engine, const std::vector<std::string>& tags);

// The top of the lowest solid ground that does not move in the current scene; none without any.
std::optional<float> lowestGround(Engine& engine);

// The level hero's table for the current scene's hero script; null in a scene without one.
const HeroPlaces* heroOfScene(Engine& engine);

// Reads the live scene after its scripts have started (the mazes are built then).
LevelModel readLevel(Engine& engine, const AuthoredScene& authored);

// The faults of the scene loaded in `engine` (loaded, not yet started); runs its first frame.
// `walked` (when given) tells what the walk covered: "N things to reach, M standing places".
std::vector<std::string> checkLoadedScene(Engine& engine, const std::string& scene, std::string* walked = nullptr);

// Loads each scene (a name in the scenes folder, or a scene file's path) in a fresh headless
// engine and prints one line per fault, or "NAME: ok". Returns 0 when every scene is sound,
// 1 when one has a fault, 2 when one does not exist.
struct CheckOptions {
    std::string scenesDir, settingsFile;
};
int runCheck(const std::vector<std::string>& scenes, const CheckOptions& options, std::ostream& out);

}  // namespace gold::check
