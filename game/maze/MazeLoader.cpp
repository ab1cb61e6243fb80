#include "game/maze/MazeLoader.h"

#include "game/maze/HuntAndKillMazeAlgorithm.h"
#include "game/maze/MazeLayout.h"

namespace gold {

void MazeLoader::start() {
    // Nothing to build means nothing to carve, and no digits are drawn.
    if (mazeRows < 1 || mazeColumns < 1 || !wall) return;
    InitializeMaze();
    HuntAndKillMazeAlgorithm(mazeCells).CreateMaze();
}

void MazeLoader::InitializeMaze() {
    mazeCells = MazeGrid<MazeCell>(mazeRows, mazeColumns);
    // World positions, no parent: the maze does not move with the loader's own object.
    forEachMazePiece(mazeRows, mazeColumns, [this](const MazePiece& piece) {
        const TemplateRef& from = piece.kind == MazePieceKind::Floor && floor ? floor : wall;
        SceneObject* made = world::instantiate(from, origin + mazePiecePosition(piece, size), Quat{}, mazePieceName(piece));
        if (made) {
            const Vec3 axis = mazePieceTurnAxis(piece.kind);
            if (axis != Vec3{}) made->transform().rotateLocal(axis, mazePieceTurnDegrees);
        }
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
