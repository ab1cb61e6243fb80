/*
 * Loads scenes holding a MazeLoader into a test engine and compares the objects that appear with
 * the layout and with a blueprint carved separately. The loader builds and carves when pending
 * starts are run, so start stops there, inside the first frame, and te.frames carries the scene
 * past it. Looking both before and after that point shows that carved walls were not created at
 * all. Loader and tests use the same digit position, so a test that carves its own blueprint must
 * read or set the position in the right order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/SceneLoader.h"
#include "game/maze/MazeBlueprint.h"
#include "game/maze/MazeLoader.h"
#include "game/maze/ProceduralNumberGenerator.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

// The loader stands away from the origin to show the maze ignores where it is.
std::string mazeScene(int rows, int columns, const std::string& extraFields = "", bool withTemplate = true) {
    // extraFields goes in after the other fields and must therefore begin with a comma. Without
    // the template field the loader has nothing to build its pieces from.
    std::ostringstream s;
    s << R"({ "templates": { "Wall": { "name": "Wall", "tag": "mazewall", "scale": [2, 2, 0.1] } },)"
      << R"( "objects": [ { "name": "Maze", "position": [100, 5, -40], "rotation": [0, 30, 0], "components": [ )"
      << R"({ "type": "MazeLoader", "mazeRows": )" << rows << R"(, "mazeColumns": )" << columns
      << (withTemplate ? R"(, "wall": "Wall")" : "") << extraFields << " } ] } ] }";
    return s.str();
}

class MazeLoaderScene : public ::testing::Test {
protected:
    // Loads the scene and runs its start step, inside a frame that has not ended yet.
    const MazeLoader& start(const std::string& sceneText) {
        te->loadFromText(sceneText, "maze-test.json", "MazeTest");
        te->runPendingStarts();
        // find gives null for an unknown name, so a scene passed in here must call its loader's
        // object Maze.
        return *world::find("Maze")->get<MazeLoader>();
    }
    TestEngine te;
};

void expectTurn(const ObjectRef& ref, Quat expected) {
    // A failed ASSERT leaves only this function, before the empty reference is followed; the
    // calling test goes on.
    ASSERT_TRUE(ref);
    const SceneObject& o = *ref.get();
    const Quat q = o.transform().rotation();
    // q and -q are the same turn.
    const float dot = q.w * expected.w + q.x * expected.x + q.y * expected.y + q.z * expected.z;
    // For unit quaternions the dot product is the cosine of half the angle between the two turns,
    // so 1 or -1 means no difference.
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << o.name();
}

TEST_F(MazeLoaderScene, OneCellIsAClosedBoxThatStaysClosed) {
    const MazeLoader& loader = start(mazeScene(1, 1));
    const MazeCell& cell = loader.cells().at(0, 0);
    EXPECT_EQ(cell.floor->name(), "Floor 0,0");
    EXPECT_EQ(cell.northWall->name(), "North Wall 0,0");
    EXPECT_EQ(cell.southWall->name(), "South Wall 0,0");
    EXPECT_EQ(cell.westWall->name(), "West Wall 0,0");
    EXPECT_EQ(cell.eastWall->name(), "East Wall 0,0");
    EXPECT_TRUE(cell.visited);
    // The frame is now finished, so a piece whose removal had been put off to the end of the frame
    // would be missing below.
    te.frames(1);
    for (const char* name : {"Floor 0,0", "North Wall 0,0", "South Wall 0,0", "West Wall 0,0", "East Wall 0,0"})
        EXPECT_NE(world::find(name), nullptr) << name;
    // One cell has no inner wall to take, so no digit may be drawn.
    EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), 0);
}

TEST_F(MazeLoaderScene, TwoByThreeGridPlacesAndTurnsEveryPiece) {
    const MazeLoader& loader = start(mazeScene(2, 3, R"(, "size": 2)"));
    const auto& grid = loader.cells();
    ASSERT_EQ(grid.rows, 2);
    ASSERT_EQ(grid.columns, 3);
    int floors = 0, north = 0, west = 0, south = 0, east = 0;
    // A reference is empty both for a carved wall and for a side where the neighbour owns the
    // wall, so the sums count the objects really built.
    for (const MazeCell& c : grid.cells) {
        floors += c.floor ? 1 : 0;
        north += c.northWall ? 1 : 0;
        west += c.westWall ? 1 : 0;
        south += c.southWall ? 1 : 0;
        east += c.eastWall ? 1 : 0;
    }
    // Of the closed grid's 3 north, 2 west, 6 south and 6 east walls, the carve takes five.
    EXPECT_EQ(floors, 6);
    EXPECT_EQ(north, 3);
    EXPECT_EQ(west, 2);
    // From position 0 the carve takes three south and two east walls, which leaves 3 + 4.
    EXPECT_EQ(south + east, 12 - 5);

    // The last cell of the grid: its south and east walls are outer ones, so they stand whatever
    // the digits are.
    const MazeCell& cell = grid.at(1, 2);
    EXPECT_FALSE(cell.northWall);
    EXPECT_FALSE(cell.westWall);
    EXPECT_EQ(cell.floor->name(), "Floor 1,2");
    EXPECT_EQ(cell.floor->transform().position(), (Vec3{2, -1, 4}));
    EXPECT_EQ(cell.eastWall->transform().position(), (Vec3{2, 0, 5}));
    EXPECT_EQ(cell.floor->parent(), nullptr);
    EXPECT_EQ(cell.floor->tag(), "mazewall");  // made from the template
    // The template is thin along z. A quarter turn about x lays it flat as a floor, a quarter turn
    // about y makes it thin along x for north and south walls, and east and west walls need no
    // turn.
    expectTurn(cell.floor, Quat::axisAngle(Vec3::right(), 90));
    expectTurn(cell.southWall, Quat::axisAngle(Vec3::up(), 90));
    expectTurn(grid.at(0, 1).northWall, Quat::axisAngle(Vec3::up(), 90));
    expectTurn(cell.eastWall, Quat{});
    expectTurn(grid.at(1, 0).westWall, Quat{});
}

TEST_F(MazeLoaderScene, AnOriginMovesTheWholeGridSoSeveralMazesStandApart) {
    const MazeLoader& loader = start(mazeScene(2, 3, R"(, "size": 3, "origin": [300, -34.5, 600])"));
    const MazeCell& cell = loader.cells().at(1, 2);
    // Row 1, column 2 at size 3 gives (3, -1.5, 6), and the origin is added to that: 300 + 3,
    // -34.5 - 1.5, 600 + 6.
    EXPECT_EQ(cell.floor->transform().position(), (Vec3{303, -36, 606}));
    EXPECT_EQ(cell.eastWall->transform().position(), (Vec3{303, -34.5, 607.5}));
    EXPECT_EQ(cell.floor->parent(), nullptr);
}

TEST_F(MazeLoaderScene, CarvedWallsAreNeverBuilt) {
    const std::set<std::string> carved = {"South Wall 0,0", "East Wall 1,0", "South Wall 1,1", "East Wall 2,0",
                                          "South Wall 0,1", "East Wall 0,1", "South Wall 0,2", "South Wall 1,2"};
    // Counted before the load, so that objects already in the world are not taken for pieces of
    // the maze.
    const std::size_t before = world::objectCount();
    const MazeLoader& loader = start(mazeScene(3, 3));
    EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), 14);
    EXPECT_FALSE(loader.cells().at(0, 0).southWall) << "a carved wall's reference is empty from the start";
    // The loader's object, nine floors and the 24 walls of the closed grid less the eight carved.
    EXPECT_EQ(world::objectCount() - before, 1u + 9u + 24u - 8u);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "in the start frame" : "after it");
        forEachMazePiece(3, 3, [&](const MazePiece& piece) {
            const std::string name = mazePieceName(piece);
            // Floors are not in the carved set, so this also requires all nine of them.
            EXPECT_EQ(world::find(name) != nullptr, !carved.count(name)) << name;
        });
        te.frames(1);
    }
}

TEST_F(MazeLoaderScene, AReloadCarvesFromWhereTheLastMazeStopped) {
    start(mazeScene(3, 3));
    te.frames(1);
    // The first maze drew 14 digits and loading a scene does not set the position back, so this
    // one starts at 14.
    start(mazeScene(3, 3));
    te.frames(1);
    // Done only after both loads, because it moves the position the loader itself draws from.
    ProceduralNumberGenerator::currentPosition() = 14;
    MazeBlueprint expected = buildMazeBlueprint(3, 3);
    carveMazeBlueprint(expected);
    for (std::int32_t wall = 0; wall < static_cast<std::int32_t>(expected.walls.size()); ++wall) {
        const std::string name = mazePieceName(expected.walls[wall]);
        // Both mazes use the same names, so a wall left over from the first one would be found
        // where the second has a gap.
        EXPECT_EQ(world::find(name) != nullptr, expected.standing[wall] != 0) << name;
    }
}

TEST_F(MazeLoaderScene, NoGridOrNoTemplateBuildsAndCarvesNothing) {
    struct Case {
        int rows, columns;
        bool withTemplate;
    };
    // The last case has a proper grid but no template. The position must stay 0 there too, so the
    // loader has to give up before carving and not only before building.
    for (const Case& c : {Case{0, 3, true}, Case{3, 0, true}, Case{-2, 4, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        const MazeLoader& loader = start(mazeScene(c.rows, c.columns, "", c.withTemplate));
        EXPECT_TRUE(loader.cells().empty());
        EXPECT_EQ(world::find("Floor 0,0"), nullptr);
        EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), 0);
    }
}

// The shipped demo scene: its maze stands carved after the first frame, a perfect maze with
// every outer wall up.
TEST(MazeDemoScene, BuildsAndCarvesItsMazeAtSceneStart) {
    // The path starts from the source directory, so the test does not depend on where it is run.
    std::ifstream in(std::filesystem::path(GOLDROAD_SOURCE_DIR) / "scenes" / "MazeDemo.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    TestEngine te;
    te->loadFromText(text.str(), "MazeDemo.json", "MazeDemo");
    te.frames(1);
    const MazeLoader& loader = *world::find("Maze")->get<MazeLoader>();
    const std::int32_t rows = loader.mazeRows, columns = loader.mazeColumns;
    // With a single row or column every inner wall has to go, and the carve would have no choice
    // to check.
    ASSERT_GE(rows, 2);
    ASSERT_GE(columns, 2);

    // Saved before the position is put back to 0. The second carve must then end at the same
    // place, which shows that the scene's maze started at 0.
    const std::int32_t drawn = ProceduralNumberGenerator::currentPosition();
    ProceduralNumberGenerator::currentPosition() = 0;
    MazeBlueprint expected = buildMazeBlueprint(rows, columns);
    carveMazeBlueprint(expected);
    EXPECT_EQ(ProceduralNumberGenerator::currentPosition(), drawn);
    EXPECT_EQ(expected.removed.size(), static_cast<std::size_t>(rows * columns - 1));
    int floors = 0;
    forEachMazePiece(rows, columns, [&](const MazePiece& p) { floors += p.kind == MazePieceKind::Floor && world::find(mazePieceName(p)); });
    EXPECT_EQ(floors, rows * columns);
    // standing has an entry for every wall, outer ones included, so this loop also checks that the
    // edge of the maze is closed.
    for (std::int32_t wall = 0; wall < static_cast<std::int32_t>(expected.walls.size()); ++wall) {
        const std::string name = mazePieceName(expected.walls[wall]);
        EXPECT_EQ(world::find(name) != nullptr, expected.standing[wall] != 0) << name;
    }
}

}  // namespace
}  // namespace gold::test
