#pragma once
// Scene-file shorthand: objects made from a template, and rows, rings and grids of them.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gold {

// Far above the game's own scenes, far below what exhausts a phone.
inline constexpr int kMaxSceneObjects = 50000;
inline constexpr int kMaxSceneDepth = 32;
// Of the meshes a scene's objects generate, and of their mesh colliders.
inline constexpr int kMaxSceneVertices = 8000000;

// An entry of a scene's "objects" (or of an object's "children") that names a "template"
// stands for one object or for a row, ring or grid of copies:
//   { "template": "Coin", "name": "Trail#", "row":  { "from": P, "to": Q, "count": N } }
//   { "template": "Coin", "name": "Ring#",  "ring": { "center": P, "radius": R, "count": N } }
//   { "template": "Prop", "name": "Prop#",  "grid": { "from": P, "step": [DX, DZ], "columns": C, "rows": R } }
// A row may give "step" instead of "to". Other keys of the entry replace the template's; its
// components are merged into the template's component of the same type, or added. Placed copies
// are numbered from 1: "#" in the name stands for the number, or the number is appended.
struct Placement {
    // The template with the entry's keys over it; for a placed group, named and placed as its
    // first copy. Entries among its children are left for the loader.
    nlohmann::json base;
    std::string label;  // the name the copies are numbered from
    std::vector<std::array<double, 3>> places;  // empty: one object, as `base` says
    std::string nameOf(std::size_t copy) const;  // copy from 0
};

// Throws SceneError naming `origin` (the file, and the template whose children hold the entry),
// the object and the key.
Placement placementOf(const nlohmann::json& entry, const nlohmann::json& templates, const std::string& origin);

// Counts the objects `objects` and each template once stand for, before anything is placed.
// Throws SceneError when a template places itself, objects nest deeper than kMaxSceneDepth, or
// the count is above kMaxSceneObjects. Returns the count.
double measurePlacements(const nlohmann::json& objects, const nlohmann::json& templates, const std::string& sourceName);

}  // namespace gold
