#pragma once
#include "platform/SceneObject.h"

namespace gold {

// One grid cell. Each wall object exists once: a cell owns its north wall only in row 0 and its
// west wall only in column 0; otherwise the neighbour's south or east wall stands there.
struct MazeCell {
    bool visited = false;
    ObjectRef northWall;
    ObjectRef southWall;
    ObjectRef eastWall;
    ObjectRef westWall;
    ObjectRef floor;
};

}  // namespace gold
