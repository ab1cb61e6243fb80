#pragma once
// Where the grid builder puts each floor and wall, and what it calls them. Shared by the scene
// builder and the headless preview so both name and place pieces the same way.
#include <cstdint>
#include <string>

#include "platform/Math.h"

namespace gold {

enum class MazePieceKind { Floor, WestWall, EastWall, NorthWall, SouthWall };

struct MazePiece {
    MazePieceKind kind;
    std::int32_t row;
    std::int32_t column;
};

// "Floor 2,10", "South Wall 0,0": plain decimals, no padding, no blank around the comma.
std::string mazePieceName(const MazePiece& piece);

// World position for cells of edge `size`; row r runs along x, column c along z.
Vec3 mazePiecePosition(const MazePiece& piece, float size);

// The quarter turn a piece gets after it is placed: floors about their own x axis, north and
// south walls about their own y axis; east and west walls keep the template's orientation.
// Returns the zero vector for no turn.
Vec3 mazePieceTurnAxis(MazePieceKind kind);
inline constexpr float mazePieceTurnDegrees = 90.0f;

// Calls fn(MazePiece) for every piece of the grid in build order: cell by cell, row by row,
// and within a cell floor, west (column 0 only), east, north (row 0 only), south.
template <class Fn>
void forEachMazePiece(std::int32_t rows, std::int32_t columns, Fn&& fn) {
    if (rows < 1 || columns < 1) return;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            fn(MazePiece{MazePieceKind::Floor, r, c});
            if (c == 0) fn(MazePiece{MazePieceKind::WestWall, r, c});
            fn(MazePiece{MazePieceKind::EastWall, r, c});
            if (r == 0) fn(MazePiece{MazePieceKind::NorthWall, r, c});
            fn(MazePiece{MazePieceKind::SouthWall, r, c});
        }
    }
}

}  // namespace gold
