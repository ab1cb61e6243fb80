#pragma once
// The maze without scene objects: walls are numbers, removals go to a list. Used by the
// preview command, the tests and the benchmarks; it runs the same carver as the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "game/maze/BasicHuntAndKillMazeAlgorithm.h"
#include "game/maze/MazeGrid.h"
#include "game/maze/MazeLayout.h"

namespace gold {

inline constexpr std::int32_t noWall = -1;

struct NumberedMazeCell {
    bool visited = false;
    std::int32_t northWall = noWall;
    std::int32_t southWall = noWall;
    std::int32_t eastWall = noWall;
    std::int32_t westWall = noWall;
};

struct MazeBlueprint {
    MazeGrid<NumberedMazeCell> cells;
    std::vector<MazePiece> walls;      // by wall number, numbered in build order
    std::vector<std::uint8_t> standing;  // by wall number
    std::vector<std::int32_t> removed;   // wall numbers in removal order
};

// The closed grid: every cell boxed in. Below 1 row or column it is empty.
MazeBlueprint buildMazeBlueprint(std::int32_t rows, std::int32_t columns);

// Carves from ProceduralNumberGenerator::currentPosition, appending to `removed`.
void carveMazeBlueprint(MazeBlueprint& blueprint, HuntScan scan = HuntScan::Fast);

// The carved grid as text, row 0 on top, column 0 on the left ('+' corners, '---' and '|'
// for walls still standing).
std::string drawMazeBlueprint(const MazeBlueprint& blueprint);

// The wall sink of the blueprint carve.
struct BlueprintWalls {
    MazeBlueprint* blueprint = nullptr;
    bool exists(std::int32_t wall) const {
        return wall != noWall && blueprint->standing[static_cast<std::size_t>(wall)] != 0;
    }
    void destroy(std::int32_t wall) {
        blueprint->standing[static_cast<std::size_t>(wall)] = 0;
        blueprint->removed.push_back(wall);
    }
};

}  // namespace gold
