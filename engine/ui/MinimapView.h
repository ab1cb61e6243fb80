#pragma once
// What a minimap shows this frame, in UI units, worked out from the scene without drawing (so a
// test reads it as data): solid boxes near the hero's height seen from above, clipped to the
// map; the doors and bottles still shown, those out of reach pinned to the map's edge; the hero
// in the middle with his heading. Each ground shows in its own colour (grass, sand, water, a maze's
// floor and hedges); a ground under water shows as the water over it.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/WidgetLayout.h"

namespace gold {

struct MinimapView {
    UiRect area;
    float unitsPerMetre = 0;
    Vec2 origin;  // the world's x and z at the area's centre: the hero's
    struct Box {
        UiRect rect;
        bool wall = false;  // rises above the hero's knees; else ground he may stand on
        float top = 0;      // metres
        // What it looks like from above: the picture its renderer lays on it ("grass",
        // "ground_sand", "water", "maze_wall", ...; empty for a plain colour or none), and the
        // colour the map draws it in, the picture's own tinted by its material.
        std::string ground;
        bool underWater = false;  // a ground below a water's surface: drawn as that water
        Color color;
    };
    std::vector<Box> boxes;
    // The same boxes neither clipped nor placed, their rects in metres (x, z): what stays put
    // while the hero walks on one level. The same pointer from frame to frame while it holds,
    // so a drawing of it can be kept.
    std::shared_ptr<const std::vector<Box>> layout;
    struct Mark {
        Vec2 at;
        std::string tag;    // "door1" ..., "bottlegreen" ...
        bool beyond = false;  // out of reach: pinned to the edge, in its direction
    };
    std::vector<Mark> marks;
    bool hasHero = false;
    Vec2 hero;     // the area's centre
    Vec2 heading;  // unit, on the map (up is north, +z)
};

// The tags of what a minimap marks.
const std::vector<std::string>& minimapMarkTags();

// Empty (no area) when `widget` carries no Minimap. The objects it may show are looked for
// again only when the object tree changes, and their boxes worked out again only when one of
// them moves or changes. Without `clipped`, `boxes` stays empty: a drawing of the layout
// clips it itself.
MinimapView minimapView(Engine& engine, const SceneObject& widget, Vec2 screen, bool clipped = true);

// A layout box's rect on a map whose `centre` shows the world's `origin`, at `unitsPerMetre`:
// a hedge or a fence a hand thin still shows as a line two units wide.
UiRect mapRect(const UiRect& metres, Vec2 origin, Vec2 centre, float unitsPerMetre);

}  // namespace gold
