#include "game/maze/MazeLoader.h"

#include "game/maze/MazeBlueprint.h"
#include "game/maze/MazeLayout.h"

namespace gold {

void MazeLoader::start() {
    // Nothing to build means nothing to carve, and no digits are drawn.
    if (mazeRows < 1 || mazeColumns < 1 || !wall) return;
    // Carved on wall numbers first, so a wall the carve takes down is never made: a 50 x 50
    // maze would otherwise build 2,499 walls and their colliders only to remove them.
    MazeBlueprint plan = buildMazeBlueprint(mazeRows, mazeColumns);
    carveMazeBlueprint(plan);
    InitializeMaze(plan);
}

void MazeLoader::InitializeMaze(const MazeBlueprint& plan) {
    mazeCells = MazeGrid<MazeCell>(mazeRows, mazeColumns);
    for (std::size_t i = 0; i < mazeCells.cells.size(); ++i) mazeCells.cells[i].visited = plan.cells.cells[i].visited;
    std::size_t wallNumber = 0;  // the blueprint numbers walls in this same build order
    // Each kind's quarter turn, as turning an unturned piece about its own axis gives it.
    auto turnOf = [](MazePieceKind kind) {
        const Vec3 axis = mazePieceTurnAxis(kind);
        return axis == Vec3{} ? Quat{} : Quat{} * Quat::axisAngle(axis, mazePieceTurnDegrees);
    };
    const Quat turns[] = {turnOf(MazePieceKind::Floor), turnOf(MazePieceKind::WestWall), turnOf(MazePieceKind::EastWall),
                          turnOf(MazePieceKind::NorthWall), turnOf(MazePieceKind::SouthWall)};
    // World positions, no parent: the maze does not move with the loader's own object.
    forEachMazePiece(mazeRows, mazeColumns, [&](const MazePiece& piece) {
        if (piece.kind != MazePieceKind::Floor && !plan.standing[wallNumber++]) return;
        const TemplateRef& from = piece.kind == MazePieceKind::Floor && floor ? floor : wall;
        SceneObject* made = world::instantiate(from, origin + mazePiecePosition(piece, size),
                                               turns[static_cast<int>(piece.kind)], mazePieceName(piece));
        MazeCell& cell = mazeCells.at(piece.row, piece.column);
        switch (piece.kind) {
            case MazePieceKind::Floor: cell.floor = made; break;
            case MazePieceKind::WestWall: cell.westWall = made; break;
            case MazePieceKind::EastWall: cell.eastWall = made; break;
            case MazePieceKind::NorthWall: cell.northWall = made; break;
            case MazePieceKind::SouthWall: cell.southWall = made; break;
        }
    });
}

}  // namespace gold
