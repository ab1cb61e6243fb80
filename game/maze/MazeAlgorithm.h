#pragma once
#include "game/maze/BasicMazeAlgorithm.h"
#include "game/maze/MazeCell.h"

namespace gold {

// The carvers' base over the scene's cells.
using MazeAlgorithm = BasicMazeAlgorithm<MazeCell>;

}  // namespace gold
