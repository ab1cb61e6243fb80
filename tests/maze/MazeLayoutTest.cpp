/*
 * Checks the layout of a closed maze before any carving: which pieces a grid has, in what order
 * they come, and how each is named, placed and turned. forEachMazePiece hands the pieces to a
 * callback, from which the tests collect names or count kinds. The blueprint test then looks up
 * the same walls through the numbers stored in its cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/maze/MazeBlueprint.h"
#include "game/maze/MazeLayout.h"

namespace gold {
namespace {

// Keeps the order of the visits, so the caller compares the sequence and not only the set of
// pieces.
std::vector<std::string> pieceNames(std::int32_t rows, std::int32_t columns) {
    std::vector<std::string> names;
    forEachMazePiece(rows, columns, [&](const MazePiece& p) { names.push_back(mazePieceName(p)); });
    return names;
}

TEST(MazeLayout, OneCellIsAFloorInAClosedBox) {
    EXPECT_EQ(pieceNames(1, 1), (std::vector<std::string>{"Floor 0,0", "West Wall 0,0", "East Wall 0,0",
                                                           "North Wall 0,0", "South Wall 0,0"}));
}

TEST(MazeLayout, TwoByThreeCountsAndOwnWalls) {
    std::map<MazePieceKind, int> counts;
    forEachMazePiece(2, 3, [&](const MazePiece& p) { ++counts[p.kind]; });
    // Each of the 6 cells has its own floor, south wall and east wall. Only the 3 cells of row 0
    // add a north wall, and only the 2 cells of column 0 a west wall.
    EXPECT_EQ(counts[MazePieceKind::Floor], 6);
    EXPECT_EQ(counts[MazePieceKind::NorthWall], 3);
    EXPECT_EQ(counts[MazePieceKind::WestWall], 2);
    EXPECT_EQ(counts[MazePieceKind::SouthWall], 6);
    EXPECT_EQ(counts[MazePieceKind::EastWall], 6);

    const MazeBlueprint blueprint = buildMazeBlueprint(2, 3);
    const NumberedMazeCell& cell = blueprint.cells.at(1, 2);
    // On these sides the cell is closed by its neighbours' walls, South Wall 0,2 and East Wall
    // 1,1, so it holds noWall instead of a second number for the same wall.
    EXPECT_EQ(cell.northWall, noWall);
    EXPECT_EQ(cell.westWall, noWall);
    EXPECT_EQ(mazePieceName(blueprint.walls[cell.southWall]), "South Wall 1,2");
    EXPECT_EQ(mazePieceName(blueprint.walls[cell.eastWall]), "East Wall 1,2");
    // 2 rows with 4 walls each and 3 columns with 3 each make 17, the same as 3 + 2 + 6 + 6.
    EXPECT_EQ(blueprint.walls.size(), 2u * 4u + 3u * 3u);
}

TEST(MazeLayout, NamesArePlainDecimals) {
    EXPECT_EQ(mazePieceName({MazePieceKind::Floor, 2, 10}), "Floor 2,10");
    EXPECT_EQ(mazePieceName({MazePieceKind::NorthWall, 0, 123}), "North Wall 0,123");
}

TEST(MazeLayout, PositionsAndTurns) {
    // Rows run along x and columns along z: row 1, column 2 at size 2 gives x = 2 and z = 4. The
    // floor lies half a size down, and each wall half a size out towards its side.
    EXPECT_EQ(mazePiecePosition({MazePieceKind::Floor, 1, 2}, 2.0f), (Vec3{2, -1, 4}));
    EXPECT_EQ(mazePiecePosition({MazePieceKind::EastWall, 1, 2}, 2.0f), (Vec3{2, 0, 5}));
    EXPECT_EQ(mazePiecePosition({MazePieceKind::WestWall, 1, 0}, 2.0f), (Vec3{2, 0, -1}));
    EXPECT_EQ(mazePiecePosition({MazePieceKind::NorthWall, 0, 2}, 3.0f), (Vec3{-1.5f, 0, 6}));
    EXPECT_EQ(mazePiecePosition({MazePieceKind::SouthWall, 1, 2}, 3.0f), (Vec3{4.5f, 0, 6}));
    EXPECT_EQ(mazePieceTurnAxis(MazePieceKind::Floor), Vec3::right());
    EXPECT_EQ(mazePieceTurnAxis(MazePieceKind::NorthWall), Vec3::up());
    EXPECT_EQ(mazePieceTurnAxis(MazePieceKind::SouthWall), Vec3::up());
    // A zero axis stands for no turn.
    EXPECT_EQ(mazePieceTurnAxis(MazePieceKind::EastWall), Vec3{});
    EXPECT_EQ(mazePieceTurnAxis(MazePieceKind::WestWall), Vec3{});
}

}  // namespace
}  // namespace gold
