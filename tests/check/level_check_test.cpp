/*
 * Drives the walk checker at two levels: NavGrid directly on hand-built boxes, then the whole
 * check on scene files. The grid tests go through reaches(), which builds a grid, floods it from
 * the origin and asks whether the flood touches a box around the goal. The scene tests go through
 * checkOutput(), which runs the check into a string and hands back its exit code: 0 for sound
 * scenes, 1 for faults, 2 for a scene that cannot be found. The last test opens the game itself
 * and counts coins in a loaded scene.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sstream>

#include "app/GameSetup.h"
#include "app/check/LevelCheck.h"
#include "app/check/NavGrid.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

using check::NavGrid;
using check::SolidBox;

namespace {

SolidBox slab(Vec3 centre, Vec3 size) { return {centre, size * 0.5f, Quat{}}; }

// Floor from x = -5 to 5 and what stands beyond it at x = 5 + gap.
bool reaches(const std::vector<SolidBox>& extra, Vec3 goal) {
    // The floor's top lies at y = 0 and its width runs from z = -2 to 2, so a wall 4 deep in z
    // shuts it from edge to edge.
    std::vector<SolidBox> solids{slab({0, -0.5f, 0}, {10, 1, 4})};
    solids.insert(solids.end(), extra.begin(), extra.end());
    NavGrid grid(solids, {});
    auto from = grid.nodeNear({0, 0, 0});
    // With no node near the start there is nothing to spread from, and the goal counts as not
    // reached.
    if (!from) return false;
    std::vector<char> reached;
    grid.spread({*from}, reached);
    // The goal is a box 0.4 m on a side, not a point, so it need not coincide with a node of the
    // grid.
    return grid.touches(reached, {goal - Vec3{0.2f, 0.2f, 0.2f}, goal + Vec3{0.2f, 0.2f, 0.2f}});
}

// The report comes back as the result and the exit code through the reference, so a test can hold
// both against the same run. The settings are the offline ones in each call.
std::string checkOutput(const std::vector<std::string>& scenes, const std::string& dir, int& exitCode) {
    std::ostringstream out;
    check::CheckOptions o;
    o.scenesDir = dir;
    o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/scenarios/offline.toml";
    exitCode = check::runCheck(scenes, o, out);
    return out.str();
}

}  // namespace

TEST(NavGrid, StepsJumpsGapsAndWallsFollowTheMotorsLimits) {
    // Gaps and heights follow from centre and size. The short gap's far slab is centred at 8 and 4
    // long, so it starts at x = 6, 1 m past the floor's end; the wide one starts at 9, 4 m past
    // it. The ledges top out at 0.5 and 1.5. The low ceiling's underside is at 1.2 - 0.1 = 1.1
    // above the floor. The wall with a way round covers z from 0 to 2 and leaves the other half
    // open.
    struct Case {
        const char* what;
        std::vector<SolidBox> extra;
        Vec3 goal;
        bool reached;
    } cases[] = {
        {"a low step is walked", {slab({7, 0.05f, 0}, {4, 0.1f, 4}), slab({5.5f, -0.5f, 0}, {1, 1, 4})}, {8, 1, 0}, true},
        {"a knee-high ledge is jumped", {slab({7, 0.25f, 0}, {4, 0.5f, 4}), slab({5.5f, -0.5f, 0}, {1, 1, 4})}, {8, 1.3f, 0}, true},
        {"a ledge above the jump is not", {slab({7, 0.75f, 0}, {4, 1.5f, 4})}, {8, 2.3f, 0}, false},
        {"a short gap is jumped", {slab({8, -0.5f, 0}, {4, 1, 4})}, {8, 0.8f, 0}, true},
        {"a wide gap is not", {slab({11, -0.5f, 0}, {4, 1, 4})}, {11, 0.8f, 0}, false},
        {"a thin wall across the floor closes it", {slab({2, 1.5f, 0}, {0.1f, 3, 4})}, {4, 0.8f, 0}, false},
        {"a thin wall with a way round does not", {slab({2, 1.5f, 1}, {0.1f, 3, 2})}, {4, 0.8f, 0}, true},
        {"a low ceiling leaves no room", {slab({3.5f, 1.2f, 0}, {3, 0.2f, 4})}, {3.5f, 0.5f, 0}, false},
    };
    // EXPECT keeps the loop going after a failure, so one run names each case that went wrong.
    for (auto& c : cases) EXPECT_EQ(reaches(c.extra, c.goal), c.reached) << c.what;
}

TEST(NavGrid, ATurnedBoxIsASlopeToWalkUp) {
    // A ramp rising 1.5 m over about 5 m (17 degrees) to a high floor.
    Quat tilt = Quat::axisAngle({0, 0, 1}, 17);
    // The ramp is given in half sizes directly, without slab(): 5.4 m long, and 5.4 * sin(17) is
    // about 1.58 m of rise. Its upper end comes to about y = 1.28 at x = 10, where the high floor
    // begins with its top at 1.55, so a small step is left to take.
    std::vector<SolidBox> ramp{{{7.5f, 0.25f, 0}, {2.7f, 0.25f, 2}, tilt}, slab({12, 1.3f, 0}, {4, 0.5f, 4}),
                               slab({5.5f, -0.5f, 0}, {1, 1, 4})};
    EXPECT_TRUE(reaches(ramp, {12, 2.5f, 0}));
}

TEST(LevelCheck, FixtureFaultsAreNamedAndFailTheCheck) {
    int code = 0;
    std::string out = checkOutput({"CheckUnreachableCoin", "CheckMissingLookups"}, testScenesDir().string(), code);
    EXPECT_EQ(code, 1);
    // The whole phrase is matched, with name, tag and position, so a change to the report's
    // wording has to be made here too.
    EXPECT_NE(out.find("CheckUnreachableCoin: the hero cannot reach \"OnThePillar\" (tag \"coin\") at (-6.00, 3.80, -3.00)"),
              std::string::npos) << out;
    // These names must be absent from the output, which catches a check that reports objects it
    // should accept.
    for (const char* fine : {"OnTheGround", "OnTheStep", "AcrossTheGap"}) EXPECT_EQ(out.find(fine), std::string::npos) << fine;
    // What the start screen's script looks up as it starts, from the journal: one name and one
    // tag are missing; what is there is not reported.
    EXPECT_NE(out.find("CheckMissingLookups: StartGameScript looks for an object named \"Button_desc\", which the scene lacks"),
              std::string::npos) << out;
    EXPECT_NE(out.find("CheckMissingLookups: StartGameScript looks for an object tagged \"canvasstart\", which the scene lacks"),
              std::string::npos) << out;
    for (const char* there : {"WaitMessage", "Button_continue"}) EXPECT_EQ(out.find(there), std::string::npos) << there;
}

// A scene by name or by its file's path; one that does not exist is an input error (2), told
// once, and the scenes beside it are still checked.
TEST(LevelCheck, TakesNamesOrPathsAndExitsTwoForAMissingScene) {
    const std::string scenes = std::string(GOLDROAD_SOURCE_DIR) + "/scenes";
    int code = -1;
    std::string out = checkOutput({scenes + "/Playground.json"}, "", code);
    EXPECT_EQ(code, 0) << out;
    // rfind with position 0 matches only at the very start of the output, so nothing may be
    // printed ahead of the verdict.
    EXPECT_EQ(out.rfind("Playground: ok", 0), 0u) << out;
    out = checkOutput({"NoSuchScene", scenes + "/Nowhere.json", "CheckMissingLookups"}, testScenesDir().string(), code);
    // The third scene has a fault that alone would give 1; the missing scenes raise the code to 2.
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("NoSuchScene: no scene \"NoSuchScene\" in "), std::string::npos) << out;
    EXPECT_NE(out.find(scenes + "/Nowhere.json: no such scene file\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CheckMissingLookups: StartGameScript looks for"), std::string::npos) << out;
    // A path that already ends in .json must not get the ending a second time.
    EXPECT_EQ(out.find(".json.json"), std::string::npos) << out;
}

TEST(LevelCheck, FarAndHugeCollidersAreFaultsNotCrashesOrOk) {
    TempDir dir;
    // Both scenes below end their object list with a comma, and this hero completes it.
    const std::string hero = R"({ "name": "Hero", "tag": "player", "position": [0, 0, 0],
      "components": [ { "type": "RigidBody", "mass": 2 }, { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0] },
                      { "type": "CharacterMotor" } ] })";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the check reads it.
    std::ofstream(dir.path / "Far.json") << R"({"objects": [
      { "name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [ { "type": "BoxCollider" } ] },
      { "name": "Yonder", "position": [1e20, 0, 0], "components": [ { "type": "BoxCollider" } ] }, )" << hero << "]}";
    std::ofstream(dir.path / "Huge.json") << R"({"objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "scale": [20000, 1, 20000], "components": [ { "type": "BoxCollider" } ] }, )"
                                          << hero << "]}";
    int code = 0;
    std::string out = checkOutput({"Far", "Huge"}, dir.path.string(), code);
    EXPECT_EQ(code, 1);
    // The odd digits are 1e20 as a float holds it, printed in full.
    EXPECT_NE(out.find("Far: the collider of \"Yonder\" at (100000002004087734272.00, 0.00, 0.00) lies more than 100 km from the "
                       "origin on an axis; the check leaves it out"),
              std::string::npos) << out;
    // A floor 20000 m wide at 0.5 m a cell spans 40000 cells, counted with both ends as 40001, and
    // 40001 squared is 1600080001.
    EXPECT_NE(out.find("Huge: the solid colliders cover 1600080001 cells of 0.5 m, more than the check's limit of 2000000; "
                       "the walk is not checked"),
              std::string::npos) << out;
    EXPECT_EQ(out.find(": ok"), std::string::npos) << out;
}

TEST(LevelCheck, EveryGameSceneIsSound) {
    int code = 0;
    std::string out = checkOutput({"Openloading", "StartSceneAccueil", "DescScene", "FirstSceneSplash", "FirstScene",
                                   "Transaction", "SeconSceneSplash", "SecondScene"},
                                  std::string(GOLDROAD_SOURCE_DIR) + "/scenes", code);
    EXPECT_EQ(code, 0) << out;
}

}  // namespace gold::test

namespace gold::test {

// The gold road needs 5000 coins gathered in level two itself.
TEST(LevelTwoScene, HoldsCoinsEnoughForTheGoldRoad) {
    // Declared before the engine, so the directory is removed only after the engine is gone.
    TempDir data;
    GameOptions o;
    o.dataDir = data.path;
    auto engine = makeGameEngine(o);
    // The scene is loaded directly and no frame is stepped here, so the count does not depend on
    // play in an earlier level.
    engine->loadNow("SecondScene");
    EXPECT_GE(world::findAllWithTag("coin").size(), 5000u);
}

}  // namespace gold::test
