#pragma once
// Scene-file shorthand: objects made from a template, and rows, rings and grids of them.
#include <string>

#include <nlohmann/json.hpp>

namespace gold {

// Far above the game's own scenes, far below what exhausts a phone.
inline constexpr int kMaxSceneObjects = 50000;
inline constexpr int kMaxSceneDepth = 32;
// Of the meshes a scene's objects generate, and of their mesh colliders.
inline constexpr int kMaxSceneVertices = 8000000;

// Replaces, in `objects` (and their children), every entry that names a "template" by the
// object(s) it stands for, so the loader only ever sees plain object descriptions:
//   { "template": "Coin", "name": "Trail#", "row":  { "from": P, "to": Q, "count": N } }
//   { "template": "Coin", "name": "Ring#",  "ring": { "center": P, "radius": R, "count": N } }
//   { "template": "Prop", "name": "Prop#",  "grid": { "from": P, "step": [DX, DZ], "columns": C, "rows": R } }
// A row may give "step" instead of "to". Other keys of the entry replace the template's; its
// components are merged into the template's component of the same type, or added. Placed objects
// are numbered from 1: "#" in the name stands for the number, or the number is appended.
// Throws SceneError naming `sourceName`, the object and the key, and, before anything is
// copied, when a template places itself, objects nest deeper than kMaxSceneDepth, or the scene
// (with each template once) would make more than kMaxSceneObjects objects. Returns that count.
double expandPlacements(nlohmann::json& objects, const nlohmann::json& templates, const std::string& sourceName);

}  // namespace gold
