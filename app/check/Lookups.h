#pragma once
// What the game's scripts expect of a scene: the names and tags they look up at scene start, and
// the places the level heroes send the hero to.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold::check {

struct ScriptLookups {
    std::string script;
    std::vector<std::string> names;  // found by exact name among active objects
    std::vector<std::string> tags;   // found by tag among active objects
};
const std::vector<ScriptLookups>& scriptLookups();

struct Teleport {
    std::string doorTag;  // touching an object with this tag ...
    Vec3 landing;         // ... puts the hero here
};

// The hero script of a level, where it may start besides the scene's own place, its doors, and
// the tags of objects hidden at the start that the level shows during play (their colliders
// count as ground and as targets; any other hidden object stays hidden).
struct HeroPlaces {
    std::string script;
    std::vector<Vec3> startPlaces;
    std::vector<Teleport> teleports;
    std::vector<std::string> shownInPlay;
};
const std::vector<HeroPlaces>& heroPlaces();

// Tags of what the hero should be able to reach.
const std::vector<std::string>& targetTags();
// Script classes that mark a finish.
const std::vector<std::string>& finishScripts();

}  // namespace gold::check
