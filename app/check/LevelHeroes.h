#pragma once
// What the check knows of each level hero, read from the hero's own level table (`HeroLevel`):
// where he may start, where each door lands him, and what the level shows during play. Besides,
// what there is to reach.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold::check {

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
