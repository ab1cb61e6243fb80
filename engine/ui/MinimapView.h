#pragma once
// What a minimap shows this frame, in UI units, worked out from the scene without drawing (so a
// test reads it as data): solid boxes near the hero's height seen from above, clipped to the
// map; the doors and bottles still shown, those out of reach pinned to the map's edge; the hero
// in the middle with his heading. Each ground shows in its own colour (grass, sand, water, a maze's
// floor and hedges); a ground under water shows as the water over it.
#include <string>
#include <vector>

#include "engine/ui/WidgetLayout.h"

namespace gold {

struct MinimapView {
    UiRect area;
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

// Empty (no area) when `widget` carries no Minimap.
MinimapView minimapView(Engine& engine, const SceneObject& widget, Vec2 screen);

}  // namespace gold
