/*
 * Turns a piece's kind, row and column into its name, position and turn axis. The three functions
 * keep no state and depend only on their arguments, so pieces can be handled in any order.
 */
#include "game/maze/MazeLayout.h"

#include <charconv>

namespace gold {

std::string mazePieceName(const MazePiece& piece) {
    const char* prefix = "";
    switch (piece.kind) {
        case MazePieceKind::Floor: prefix = "Floor "; break;
        case MazePieceKind::WestWall: prefix = "West Wall "; break;
        case MazePieceKind::EastWall: prefix = "East Wall "; break;
        case MazePieceKind::NorthWall: prefix = "North Wall "; break;
        case MazePieceKind::SouthWall: prefix = "South Wall "; break;
    }
    // Made once per piece, thousands a maze: put together in place, then one string made.
    char text[48];
    char* at = text;
    for (const char* p = prefix; *p; ++p) *at++ = *p;
    // The longest prefix has 11 characters and a 32-bit number at most 11, so the row ends by 22
    // and the whole name by 34.
    at = std::to_chars(at, text + 24, piece.row).ptr;  // room left for the comma and the column
    *at++ = ',';
    at = std::to_chars(at, text + sizeof text, piece.column).ptr;
    return std::string(text, at);
}

// Walls sit half a cell from the centre: at size 2, cell (1, 2) is centred on x 2, z 4, and its
// south wall at x 3 is also the north side of row 2.
Vec3 mazePiecePosition(const MazePiece& piece, float size) {
    const float x = size * static_cast<float>(piece.row);
    const float z = size * static_cast<float>(piece.column);
    const float half = 0.5f * size;
    switch (piece.kind) {
        case MazePieceKind::Floor: return {x, -half, z};
        case MazePieceKind::WestWall: return {x, 0, z - half};
        case MazePieceKind::EastWall: return {x, 0, z + half};
        case MazePieceKind::NorthWall: return {x - half, 0, z};
        case MazePieceKind::SouthWall: return {x + half, 0, z};
    }
    return {x, 0, z};
}

Vec3 mazePieceTurnAxis(MazePieceKind kind) {
    switch (kind) {
        case MazePieceKind::Floor: return Vec3::right();
        case MazePieceKind::NorthWall:
        case MazePieceKind::SouthWall: return Vec3::up();
        case MazePieceKind::WestWall:
        case MazePieceKind::EastWall: break;
    }
    return {};
}

}  // namespace gold
