#pragma once
#include "game/maze/BasicHuntAndKillMazeAlgorithm.h"
#include "game/maze/MazeAlgorithm.h"

namespace gold {

// Walls of the scene: a wall that is set and still there is handed to the engine, which removes
// it at the end of the frame.
struct SceneMazeWalls {
    bool exists(const ObjectRef& wall) const { return static_cast<bool>(wall); }
    void destroy(ObjectRef& wall) { wall.destroy(); }
};

using HuntAndKillMazeAlgorithm = BasicHuntAndKillMazeAlgorithm<MazeCell, SceneMazeWalls>;

}  // namespace gold
