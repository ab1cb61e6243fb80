/*
 * Builds a closed maze as numbered walls, carves it in place and renders it as text. The build
 * hands every wall an index that its cell, `walls` and `standing` share; the carve clears
 * `standing` entries through BlueprintWalls and logs each number in `removed`, and drawing reads
 * only cells and `standing`. Build must come first, while drawing works before or after a carve.
 */
#include "game/maze/MazeBlueprint.h"

namespace gold {

MazeBlueprint buildMazeBlueprint(std::int32_t rows, std::int32_t columns) {
    MazeBlueprint blueprint;
    blueprint.cells = MazeGrid<NumberedMazeCell>(rows, columns);
    if (blueprint.cells.empty()) return blueprint;
    const std::size_t r = static_cast<std::size_t>(rows), c = static_cast<std::size_t>(columns);
    // East and south walls exist per cell, plus one west wall per row and one north wall per
    // column: 2 x 3 gives 2*4 + 3*3 = 17.
    const std::size_t wallCount = r * (c + 1) + c * (r + 1);
    blueprint.walls.reserve(wallCount);
    forEachMazePiece(rows, columns, [&](const MazePiece& piece) {
        NumberedMazeCell& cell = blueprint.cells.at(piece.row, piece.column);
        // The size before the push is the new wall's index. Floors return without a push, so they
        // use up no number; MazeLoader counts walls the same way.
        const auto number = static_cast<std::int32_t>(blueprint.walls.size());
        switch (piece.kind) {
            case MazePieceKind::Floor: return;
            case MazePieceKind::WestWall: cell.westWall = number; break;
            case MazePieceKind::EastWall: cell.eastWall = number; break;
            case MazePieceKind::NorthWall: cell.northWall = number; break;
            case MazePieceKind::SouthWall: cell.southWall = number; break;
        }
        blueprint.walls.push_back(piece);
    });
    blueprint.standing.assign(blueprint.walls.size(), 1);
    return blueprint;
}

void carveMazeBlueprint(MazeBlueprint& blueprint, HuntScan scan) {
    if (blueprint.cells.empty()) return;
    // Each cell after the first is joined by taking down one wall, so a fresh 50 x 50 grid removes
    // 2,499.
    blueprint.removed.reserve(blueprint.removed.size() + blueprint.cells.cells.size() - 1);
    if (scan == HuntScan::Literal) {
        BasicHuntAndKillMazeAlgorithm<NumberedMazeCell, BlueprintWalls, HuntScan::Literal> carver(
            blueprint.cells, BlueprintWalls{&blueprint});
        carver.CreateMaze();
    } else {
        BasicHuntAndKillMazeAlgorithm<NumberedMazeCell, BlueprintWalls, HuntScan::Fast> carver(
            blueprint.cells, BlueprintWalls{&blueprint});
        carver.CreateMaze();
    }
}

std::string drawMazeBlueprint(const MazeBlueprint& blueprint) {
    const auto& grid = blueprint.cells;
    // The noWall test must come first, since -1 cast to size_t would index far outside `standing`.
    auto standing = [&](std::int32_t wall) {
        return wall != noWall && blueprint.standing[static_cast<std::size_t>(wall)] != 0;
    };
    // A cell's top is its own north wall in row 0, else the south wall of the cell above;
    // its left side likewise with the west and east walls.
    auto top = [&](std::int32_t r, std::int32_t c) {
        return standing(r == 0 ? grid.at(r, c).northWall : grid.at(r - 1, c).southWall);
    };
    auto left = [&](std::int32_t r, std::int32_t c) {
        return standing(c == 0 ? grid.at(r, c).westWall : grid.at(r, c - 1).eastWall);
    };
    std::string out;
    for (std::int32_t r = 0; r < grid.rows; ++r) {
        for (std::int32_t c = 0; c < grid.columns; ++c) out += top(r, c) ? "+---" : "+   ";
        out += "+\n";
        for (std::int32_t c = 0; c < grid.columns; ++c) out += left(r, c) ? "|   " : "    ";
        out += standing(grid.at(r, grid.columns - 1).eastWall) ? "|\n" : " \n";
    }
    for (std::int32_t c = 0; c < grid.columns && grid.rows > 0; ++c)
        out += standing(grid.at(grid.rows - 1, c).southWall) ? "+---" : "+   ";
    if (grid.rows > 0) out += "+\n";
    return out;
}

}  // namespace gold
