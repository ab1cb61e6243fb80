/*
 * Carves maze blueprints as plain data, with no scene around them, and checks which walls go, in
 * what order, and how many digits that costs. The digits come from one position in
 * ProceduralNumberGenerator that the whole process shares, so a result means something only when
 * the position before the carve is known: carveFrom sets it, carveNext goes on from wherever it
 * stands. Small grids are compared with written-out wall lists, and larger ones are checked for
 * structure with a union-find. The last two tests carve equal grids from equal positions with both
 * HuntScan modes and require equal results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/maze/MazeBlueprint.h"
#include "game/maze/ProceduralNumberGenerator.h"

namespace gold {
namespace {

// One finished carve: the blueprint as the carve left it and the number of digits drawn.
struct Carve {
    MazeBlueprint blueprint;
    std::int32_t digits = 0;
    // blueprint.removed holds indices into blueprint.walls in the order the walls were taken, so
    // comparing two of these lists checks the order of the carve as well as the set of walls.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::int32_t wall : blueprint.removed) out.push_back(mazePieceName(blueprint.walls[wall]));
        return out;
    }
};

// Carves from the current process position, as a maze in the game does.
Carve carveNext(std::int32_t rows, std::int32_t columns, HuntScan scan = HuntScan::Fast) {
    Carve carve{buildMazeBlueprint(rows, columns)};
    // Read after the build, so that digits covers the carve alone. The position counts on past the
    // end of the key instead of going back to 0, which makes the plain difference below the true
    // number of draws.
    const std::int32_t start = ProceduralNumberGenerator::currentPosition();
    carveMazeBlueprint(carve.blueprint, scan);
    carve.digits = ProceduralNumberGenerator::currentPosition() - start;
    return carve;
}

Carve carveFrom(std::int32_t position, std::int32_t rows, std::int32_t columns,
                HuntScan scan = HuntScan::Fast) {
    // This changes the shared position for good: a later carveNext starts where this carve ends,
    // not where the position was before the call.
    ProceduralNumberGenerator::currentPosition() = position;
    return carveNext(rows, columns, scan);
}

class MazeCarve : public ::testing::Test {
protected:
    // Each test starts as a fresh process would.
    void SetUp() override { resetGameState(); }
    // Resetting afterwards as well keeps this test's position from reaching a later test in the
    // same process that does not reset it.
    void TearDown() override { resetGameState(); }
};

TEST_F(MazeCarve, DigitsComeFromTheCyclicKey) {
    std::string drawn;
    for (int i = 0; i < 47; ++i) drawn += static_cast<char>('0' + ProceduralNumberGenerator::GetNextNumber());
    // The key has 45 digits, so 47 draws read it once and then its first two digits again, 1 and
    // 2. The position itself is not wrapped and ends at 47.
    EXPECT_EQ(drawn, std::string(ProceduralNumberGenerator::key) + "12");
    EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), 47);
}

// removed is in carving order. digits is checked apart from it, because a carve could take the
// right walls and still leave the position wrong for the next maze.
struct KnownCarve {
    std::int32_t rows, columns, digits;
    std::vector<std::string> removed;
};

// In the 3 x 3 case the walk goes (0, 0), (1, 0), (1, 1), (2, 1), (2, 0) and has no unvisited
// neighbour left. The hunt then finds (0, 1) and opens it to (1, 1) through South Wall 0,1, and a
// new walk goes (0, 2), (1, 2), (2, 2). That makes 8 walls for 9 cells.
TEST_F(MazeCarve, KnownGridsFromPositionZero) {
    const std::vector<KnownCarve> cases = {
        {1, 1, 0, {}},
        {1, 4, 10, {"East Wall 0,0", "East Wall 0,1", "East Wall 0,2"}},
        {3, 3, 14,
         {"South Wall 0,0", "East Wall 1,0", "South Wall 1,1", "East Wall 2,0",  // walk stuck at (2, 0)
          "South Wall 0,1",                                                      // join of hunted (0, 1)
          "East Wall 0,1", "South Wall 0,2", "South Wall 1,2"}},
        {2, 3, 12, {"South Wall 0,0", "East Wall 1,0", "South Wall 0,1", "East Wall 0,1", "South Wall 0,2"}},
    };
    for (const auto& expected : cases) {
        for (HuntScan scan : {HuntScan::Fast, HuntScan::Literal}) {
            SCOPED_TRACE(std::to_string(expected.rows) + " x " + std::to_string(expected.columns) +
                         (scan == HuntScan::Fast ? " fast" : " literal"));
            const Carve carve = carveFrom(0, expected.rows, expected.columns, scan);
            EXPECT_EQ(carve.names(), expected.removed);
            EXPECT_EQ(carve.digits, expected.digits);
            // The wall list can't show this for 1 x 1, where no wall goes but the single cell must
            // still be marked visited.
            EXPECT_TRUE(std::all_of(carve.blueprint.cells.cells.begin(), carve.blueprint.cells.cells.end(),
                                    [](const NumberedMazeCell& c) { return c.visited; }));
        }
    }
}

TEST_F(MazeCarve, SecondMazeOfARunContinuesTheSequence) {
    const Carve first = carveNext(3, 3);
    EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), 14);
    const Carve second = carveNext(3, 3);
    EXPECT_NE(second.names(), first.names());
    // The first maze used digits 0 to 13, so the second must equal a carve started at 14.
    // carveFrom has to come last here, since it moves the position that carveNext depends on.
    EXPECT_EQ(second.names(), carveFrom(14, 3, 3).names());
}

TEST_F(MazeCarve, NoGridNoCarve) {
    for (auto [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, -1}}) {
        const Carve carve = carveFrom(0, rows, columns);
        EXPECT_TRUE(carve.blueprint.walls.empty());
        // An impossible grid must not use up digits, or the next maze of the run would come out
        // different.
        EXPECT_EQ(carve.digits, 0);
    }
}

// True for a wall on the edge of the grid. With 2 rows, South Wall 1,2 is outer, while South Wall
// 0,2 lies between two cells and is not.
bool isOuter(const MazePiece& wall, std::int32_t rows, std::int32_t columns) {
    switch (wall.kind) {
        case MazePieceKind::NorthWall: return wall.row == 0;
        case MazePieceKind::WestWall: return wall.column == 0;
        case MazePieceKind::SouthWall: return wall.row == rows - 1;
        case MazePieceKind::EastWall: return wall.column == columns - 1;
        case MazePieceKind::Floor: break;
    }
    return false;
}

// Union-find over cell indices. Each cell starts as its own root, and two cells are connected
// exactly when find gives the same root for both.
struct Joins {
    std::vector<std::size_t> parent;
    explicit Joins(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    // Follows parents up to the root, then points each cell on the way straight at it, so later
    // lookups are short.
    std::size_t find(std::size_t i) { return parent[i] == i ? i : parent[i] = find(parent[i]); }
    // Returns false when the cells were connected already. For a removed wall that means a second
    // path between them, which is a loop.
    bool join(std::size_t a, std::size_t b) {
        a = find(a), b = find(b);
        if (a == b) return false;
        parent[a] = b;
        return true;
    }
};

// R*C - 1 inner walls gone, each joining two parts not yet joined: every cell reaches every
// other, by exactly one path.
TEST_F(MazeCarve, EveryCarveIsAPerfectMaze) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> sizes = {
        {1, 2}, {2, 1}, {1, 9}, {9, 1}, {2, 2}, {2, 7}, {7, 2}, {3, 3}, {4, 5}, {5, 4},
        {8, 8}, {13, 6}, {6, 13}, {31, 17}, {50, 50}, {3, 120}};
    for (auto [rows, columns] : sizes) {
        for (std::int32_t position : {0, 7, 14, 31, 44}) {
            SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns) + " from " +
                         std::to_string(position));
            const Carve carve = carveFrom(position, rows, columns);
            const auto& grid = carve.blueprint.cells;
            // Each successful join below leaves one part fewer: 4 x 5 starts with 20 parts, so 19
            // joins leave a single one.
            ASSERT_EQ(carve.blueprint.removed.size(), static_cast<std::size_t>(rows * columns - 1));
            Joins joins(grid.cells.size());
            for (std::int32_t number : carve.blueprint.removed) {
                const MazePiece& wall = carve.blueprint.walls[number];
                // This must come before the index lookups: for an outer wall, row + 1 or column +
                // 1 would lie outside the grid.
                ASSERT_FALSE(isOuter(wall, rows, columns)) << mazePieceName(wall);
                const bool vertical = wall.kind == MazePieceKind::SouthWall;
                // An inner wall belongs to the cell above it as a south wall or to the cell left
                // of it as an east wall. North and west walls exist only along row 0 and column 0,
                // so none of them may be removed.
                ASSERT_TRUE(vertical || wall.kind == MazePieceKind::EastWall) << mazePieceName(wall);
                const std::size_t a = grid.index(wall.row, wall.column);
                const std::size_t b = vertical ? grid.index(wall.row + 1, wall.column)
                                               : grid.index(wall.row, wall.column + 1);
                ASSERT_TRUE(joins.join(a, b)) << mazePieceName(wall) << " closes a loop";
            }
        }
    }
}

// The fast hunt must give the literal scan's cell every time: same walls, same order, same
// number of digits, from every position of the sequence.
TEST_F(MazeCarve, FastHuntMatchesTheLiteralScan) {
    // All 81 sizes up to 9 x 9 plus seven long or large ones, each from 45 positions.
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    for (std::int32_t rows = 1; rows <= 9; ++rows)
        for (std::int32_t columns = 1; columns <= 9; ++columns) sizes.emplace_back(rows, columns);
    for (auto size : {std::pair{1, 60}, {60, 1}, {2, 40}, {40, 2}, {17, 23}, {40, 40}, {64, 65}})
        sizes.push_back(size);
    for (auto [rows, columns] : sizes) {
        // The key repeats after 45 digits, so position 45 would draw the same digits as position 0
        // and these starts cover every case.
        for (std::int32_t position = 0; position < 45; ++position) {
            SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns) + " from " +
                         std::to_string(position));
            const Carve literal = carveFrom(position, rows, columns, HuntScan::Literal);
            const Carve fast = carveFrom(position, rows, columns, HuntScan::Fast);
            // Wall numbers can be compared directly, because both blueprints were built for the
            // same size.
            ASSERT_EQ(fast.blueprint.removed, literal.blueprint.removed);
            ASSERT_EQ(fast.digits, literal.digits);
        }
    }
}

// Cells already visited when the carve starts are left alone by both scans in the same way.
TEST_F(MazeCarve, FastHuntMatchesTheLiteralScanOnPartlyVisitedGrids) {
    for (std::int32_t seed = 1; seed <= 40; ++seed) {
        // Rows run from 3 to 9 and columns from 2 to 12; seed 1 gives 4 x 3.
        const std::int32_t rows = 3 + seed % 7, columns = 2 + seed % 11;
        // Called once for each scan. The state restarts from the seed on every call, so both scans
        // get the same cells marked as visited.
        auto prepare = [&] {
            MazeBlueprint blueprint = buildMazeBlueprint(rows, columns);
            std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u;
            for (auto& cell : blueprint.cells.cells) {
                state = state * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, and 4 of those 16 values pass. The high bits are
                // used because the low bits of such a generator repeat after a short period.
                cell.visited = (state >> 28) < 4;  // about a quarter
            }
            return blueprint;
        };
        SCOPED_TRACE("seed " + std::to_string(seed));
        MazeBlueprint literal = prepare(), fast = prepare();
        ProceduralNumberGenerator::currentPosition() = seed;
        carveMazeBlueprint(literal, HuntScan::Literal);
        // Saved now, because the next line puts the position back for the second scan.
        const std::int32_t literalEnd = ProceduralNumberGenerator::currentPosition();
        ProceduralNumberGenerator::currentPosition() = seed;
        carveMazeBlueprint(fast, HuntScan::Fast);
        ASSERT_EQ(fast.removed, literal.removed);
        ASSERT_EQ(ProceduralNumberGenerator::currentPosition(), literalEnd);
    }
}

}  // namespace
}  // namespace gold
