#pragma once
#include <cstdint>

#include "game/maze/MazeCell.h"
#include "game/maze/MazeGrid.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

// Lays out a closed grid of floors and walls from one template at scene start, then carves it.
class MazeLoader : public Script {
public:
    std::int32_t mazeRows = 0;
    std::int32_t mazeColumns = 0;
    TemplateRef wall;
    float size = 2.0f;

    void start() override;

    const MazeGrid<MazeCell>& cells() const { return mazeCells; }

private:
    void InitializeMaze();

    MazeGrid<MazeCell> mazeCells;
};

}  // namespace gold
