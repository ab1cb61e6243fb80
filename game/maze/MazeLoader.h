#pragma once
#include <cstdint>

#include "game/maze/MazeCell.h"
#include "game/maze/MazeGrid.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

struct MazeBlueprint;

// Carves a grid at scene start and lays out its floors and the walls left standing from their
// templates. A carved wall's reference in its cell is empty.
class MazeLoader : public Script {
public:
    std::int32_t mazeRows = 0;
    std::int32_t mazeColumns = 0;
    TemplateRef wall;
    TemplateRef floor;  // empty: the floors are made from the wall's template too
    float size = 2.0f;
    // Where cell (0, 0) is centred. The pieces still get world positions and no parent, so a
    // level can hold several mazes apart from one another; by default the grid starts at the
    // world's origin.
    Vec3 origin;

    void start() override;

    const MazeGrid<MazeCell>& cells() const { return mazeCells; }

private:
    void InitializeMaze(const MazeBlueprint& plan);

    MazeGrid<MazeCell> mazeCells;
};

}  // namespace gold
