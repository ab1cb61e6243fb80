/*
 * Checks how the engine swaps scenes and how scene JSON becomes live objects. Requests made
 * through scenes() wait for a later te.frames() call, while loadNow and loadFromText on the engine
 * act at once. A refused file throws SceneError out of loadFromText, but a load requested by name
 * leaves its error in lastLoadError() instead; either way the running scene must stay as it was.
 * The tests look at the outcome through world::find, scenes().current() and the captured log,
 * which reflect the TestEngine that each test builds first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/SceneLoader.h"
#include "platform/Registry.h"
#include "platform/World.h"
#include "engine/ScenePlacement.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

// A second request replaces the first instead of queueing behind it. One frame is enough to reach
// SceneC, and the absence of "start B" in the log shows that SceneB was not started on the way.
TEST(SceneLoads, TakeEffectNextFrameAndTheLastRequestWins) {
    TestEngine te;
    te->loadNow("SceneA");
    scenes().load("SceneB");
    EXPECT_EQ(scenes().current(), "SceneA") << "a load waits for the next frame";
    EXPECT_NE(world::find("A"), nullptr);
    scenes().load("SceneC");
    te.frames(1);
    EXPECT_EQ(scenes().current(), "SceneC");
    EXPECT_FALSE(te.logged("start B"));
    EXPECT_TRUE(te.logged("destroyed A"));
    EXPECT_TRUE(te.logged("start C"));
    EXPECT_EQ(world::find("A"), nullptr);
}

TEST(SceneLoads, StartRunsBeforeTheFirstFrameStep) {
    TestEngine te;
    scenes().load("SceneA");
    te.frames(1);
    // The pointer is taken after the frame because the load, and so the object, does not exist
    // before it. One frame both starts the probe and updates it once, so a newly loaded scene does
    // not lose its first frame.
    auto* probe = world::find("A")->get<Probe>();
    EXPECT_TRUE(probe->started());
    EXPECT_EQ(probe->updates, 1);
    auto& lines = te.capture->lines;
    auto at = [&](const std::string& t) {
        // find_if stops at the first line with exactly this text, so comparing two of the returned
        // iterators compares when the lines were logged. A text that was not logged gives
        // lines.end().
        return std::find_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == t; });
    };
    EXPECT_LT(at("create A"), at("start A"));
}

TEST(SceneLoads, ByBuildIndexAndInTheBackground) {
    TestEngine te;
    // The test scenes stand in for the build list here.
    te->loadNow("SceneA");
    // Index 99 is refused in the call itself: the error is in the log before any frame has run,
    // and the returned operation is not done. An index of -1 given to load() is likewise no scene,
    // so SceneA is still current a frame later.
    AsyncOperation op = scenes().loadInBackground(99);
    EXPECT_FALSE(op.isDone());
    EXPECT_TRUE(te.logged("scene build index 99 is not in the build list"));
    scenes().load(-1);
    te.frames(1);
    EXPECT_EQ(scenes().current(), "SceneA");
}

TEST(SceneLoads, BackgroundLoadCompletesInALaterFrame) {
    TestEngine te;
    te->loadNow("SceneA");
    // The build list gives the indices their meaning: SceneB stands at 1, which is what
    // loadInBackground takes and currentBuildIndex() reports. It has to be set before the request.
    te->setBuildList({"SceneA", "SceneB"});
    AsyncOperation op = scenes().loadInBackground(1);
    te.frames(1);
    // A background load needs more than the one frame that load() takes: after the first frame the
    // old scene still runs, and by the third the operation is done and SceneB is current.
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(scenes().current(), "SceneA");
    te.frames(2);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(scenes().current(), "SceneB");
    EXPECT_EQ(scenes().currentBuildIndex(), 1);
}

TEST(SceneLoads, ABackgroundLoadOvertakenByALoadByNameStillEnds) {
    TestEngine te;
    te->loadNow("SceneA");
    te->setBuildList({"SceneA", "SceneB"});
    AsyncOperation op = scenes().loadInBackground(1);
    // This single frame leaves the background load under way, as the test above shows, so the load
    // by name arrives in the middle of it. The overtaken operation is still completed, because a
    // sequence that awaits it would otherwise never resume.
    te.frames(1);
    scenes().load("SceneC");
    te.frames(1);
    EXPECT_TRUE(op.isDone()) << "its waiter must not hang";
    EXPECT_EQ(scenes().current(), "SceneC") << "the later request wins";
    EXPECT_TRUE(te.logged("Background load of scene SceneB gives way to the load of SceneC"));
}

struct BadScene {
    const char* what;
    const char* json;
    const char* message;  // the error must contain this
    // GoogleTest finds this overload through the argument's type and uses it to print the
    // parameter, so a failing case shows its short description instead of the raw bytes of three
    // pointers.
    friend void PrintTo(const BadScene& b, std::ostream* os) { *os << b.what; }
};

class RefusedScene : public ::testing::TestWithParam<BadScene> {};

TEST_P(RefusedScene, NamesFileObjectAndKeyAndKeepsTheOldScene) {
    TestEngine te;
    te->loadNow("SceneA");
    try {
        // The second argument is the file name that errors must carry, the third the scene's name.
        // The text is given directly, so no such file has to exist.
        te->loadFromText(GetParam().json, "scenes/Broken.json", "Broken");
        FAIL() << "loaded a bad scene";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("scenes/Broken.json"), std::string::npos) << e.what();
    }
    // SceneA holds the single object A, so a count of 1 means both that the old scene survived and
    // that objects built before the error was met are gone.
    EXPECT_EQ(scenes().current(), "SceneA");
    EXPECT_NE(world::find("A"), nullptr);
    EXPECT_EQ(world::objectCount(), 1u) << "nothing of the bad scene is left behind";
}

// Limits count templates as well as copies. The grid makes 10000 * 10000 copies plus template C:
// 100000001. In the row of rows, R holds itself and 10000 children, 10001 objects; 10000 copies
// make 100010000, and the templates add 10001 + 1, giving 100020002. The sphere case is 459265
// vertices times 10001, the 100 * 100 copies and the template. Layer 4294967301 is 2^32 + 5, which
// would pass as layer 5 if it were cut to 32 bits before the range check.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScene,
    ::testing::Values(
        BadScene{"unknown class", R"({"objects":[{"name":"Hero","components":[{"type":"NoSuchScript"}]}]})",
                 "object \"Hero\": unknown component \"NoSuchScript\""},
        BadScene{"unknown field", R"({"objects":[{"name":"T","components":[{"type":"ChangeSceneAfterDelayScript","delay":3}]}]})",
                 "object \"T\", component \"ChangeSceneAfterDelayScript\": unknown field \"delay\""},
        BadScene{"wrong value", R"({"objects":[{"name":"T","components":[{"type":"ChangeSceneAfterDelayScript","_delay":"soon"}]}]})",
                 "field \"_delay\": expected a number"},
        BadScene{"unknown object", R"({"objects":[{"name":"M","components":[{"type":"UIManager","panelMenu":"Ghost"}]}]})",
                 "object \"M\", component \"UIManager\": field \"panelMenu\": no object named \"Ghost\""},
        BadScene{"unknown operation",
                 R"({"objects":[{"name":"M","components":[{"type":"UIManager"}]},
                     {"name":"B","components":[{"type":"Button","target":"M","script":"UIManager","operation":"Explode"}]}]})",
                 "object \"B\", component \"Button\": field \"operation\": \"UIManager\" has no operation \"Explode\""},
        BadScene{"button target lacks the script",
                 R"({"objects":[{"name":"M"},
                     {"name":"B","components":[{"type":"Button","target":"M","script":"UIManager","operation":"ShowMenu"}]}]})",
                 "object \"M\" carries no \"UIManager\""},
        BadScene{"unknown object key", R"({"objects":[{"name":"X","colour":[1,0,0]}]})", "object \"X\": unknown key \"colour\""},
        BadScene{"template with unknown class", R"({"templates":{"Wall":{"name":"Wall","components":[{"type":"Brick"}]}},"objects":[]})",
                 "template \"Wall\": object \"Wall\": unknown component \"Brick\""},
        BadScene{"not JSON", R"({"objects":[{"name":"X",]})", "not valid JSON"},
        BadScene{"object without name", R"({"objects":[{"name":"A"},{"tag":"x"}]})",
                 "object number 2 of \"objects\": object without a \"name\""},
        BadScene{"child without name", R"({"objects":[{"name":"A","children":[{"name":"B"},{"name":7}]}]})",
                 "object \"A\", child number 2: object without a \"name\""},
        BadScene{"number beyond a double", R"({"objects":[{"name":"X","position":[1e400,0,0]}]})", "not valid JSON"},
        BadScene{"number beyond a float", R"({"objects":[{"name":"X","scale":[1,1e39,1]}]})",
                 "object \"X\": key \"scale\": number out of range"},
        BadScene{"field beyond a float",
                 R"({"objects":[{"name":"T","components":[{"type":"ChangeSceneAfterDelayScript","_delay":-1e300}]}]})",
                 "field \"_delay\": number out of range"},
        BadScene{"layer that wraps to a small one", R"({"objects":[{"name":"X","layer":4294967301}]})",
                 "key \"layer\": expected a layer name or a whole number from 0 to 31"},
        BadScene{"layer one past the last", R"({"objects":[{"name":"X","layer":32}]})",
                 "object \"X\": key \"layer\": expected a layer name or a whole number from 0 to 31"},
        BadScene{"texture outside the pictures",
                 R"({"objects":[{"name":"W","components":[{"type":"Renderer","materials":[{"texture":"../../etc/passwd"}]}]}]})",
                 "object \"W\", component \"Renderer\": field \"materials\", item 1, key \"texture\": expected a plain name"},
        BadScene{"picture by a whole path",
                 R"({"objects":[{"name":"P","components":[{"type":"PictureWidget","image":"/usr/share/pixmaps/x"}]}]})",
                 "object \"P\", component \"PictureWidget\": field \"image\": expected a plain name (letters, digits, _ and -), not \"/usr/share/pixmaps/x\""},
        BadScene{"sound from above the sounds",
                 R"({"objects":[{"name":"S","components":[{"type":"AudioSource","clip":"../music/x"}]}]})",
                 "object \"S\", component \"AudioSource\": field \"clip\": expected a plain name"},
        BadScene{"template that places itself",
                 R"({"templates":{"A":{"name":"A","children":[{"template":"A"}]}},"objects":[{"template":"A"}]})",
                 "template \"A\" places itself (\"A\" > \"A\")"},
        BadScene{"templates that place each other",
                 R"({"templates":{"A":{"name":"A","children":[{"template":"B"}]},"B":{"name":"B","children":[{"template":"A"}]}},
                     "objects":[]})",
                 "template \"A\" places itself (\"A\" > \"B\" > \"A\")"},
        BadScene{"grid of ten thousand by ten thousand",
                 R"({"templates":{"C":{"name":"C"}},
                     "objects":[{"template":"C","grid":{"from":[0,0,0],"step":[1,1],"columns":10000,"rows":10000}}]})",
                 "the scene makes 100000001 objects, more than the limit of 50000"},
        BadScene{"row of rows",
                 R"({"templates":{"C":{"name":"C"},"R":{"name":"R","children":[
                       {"template":"C","row":{"from":[0,0,0],"step":[1,0,0],"count":10000}}]}},
                     "objects":[{"template":"R","row":{"from":[0,0,0],"step":[0,0,1],"count":10000}}]})",
                 "the scene makes 100020002 objects, more than the limit of 50000"},
        BadScene{"grid of the largest sphere mesh colliders",
                 R"({"templates":{"S":{"name":"S","components":[{"type":"MeshHolder","mesh":"sphere","segments":256,"rings":256},
                                                                  {"type":"MeshCollider"}]}},
                     "objects":[{"template":"S","grid":{"from":[0,0,0],"step":[1,1],"columns":100,"rows":100}}]})",
                 "the scene's meshes and mesh colliders hold 4593109265 vertices, more than the limit of 8000000"}),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "not
        // JSON" becomes "not_JSON". Names must also be unique within the suite: two descriptions
        // that differ only in punctuation would clash.
        std::string n = param.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

namespace {
// Objects each the only child of the one before: {"name":"L1","children":[{"name":"L2",...}]}.
std::string nested(int levels) {
    // The text grows from both ends: open gets each object's start, close gets its end put in
    // front, so the innermost object closes first. For two levels, close goes from "]}" to "}]}",
    // which ends L2, then the children list and L1.
    std::string open, close;
    for (int i = 1; i <= levels; ++i) {
        open += R"({"name":"L)" + std::to_string(i) + R"(","position":[1,0,0])";
        open += i < levels ? R"(,"children":[)" : "";
        close = (i < levels ? "]}" : "}") + close;
    }
    return R"({"objects":[)" + open + close + "]}";
}
}  // namespace

TEST(SceneLoads, NestingHasADepthLimitAndEachWorldPlaceIsKeptUntilAParentMoves) {
    TestEngine te;
    // Exactly the limit must still load. Each level sits 1 along x from its parent, so the deepest
    // one is at x = 32.
    te->loadFromText(nested(kMaxSceneDepth), "deep.json", "Deep");
    SceneObject* last = world::find("L" + std::to_string(kMaxSceneDepth)).get();
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->transform().position().x, static_cast<float>(kMaxSceneDepth));
    // Moving or turning an ancestor moves what hangs below it, however often it was read.
    SceneObject* second = world::find("L2").get();
    second->transform().setLocalPosition({1, 5, 0});
    EXPECT_FLOAT_EQ(last->transform().position().y, 5);
    second->transform().setLocalRotation(Quat::euler({0, 90, 0}));
    // The quarter turn about y swings +x to -z. L3 to L32 are 30 steps of 1 below L2, so the last
    // object ends at z = -30, while its x is 2, from L1 and L2 alone.
    EXPECT_NEAR(last->transform().position().z, -(kMaxSceneDepth - 2), 1e-3);
    world::find("L3")->setParent(world::find("L1").get());  // keeps its world place
    Vec3 before = last->transform().position();
    EXPECT_NEAR(before.z, -(kMaxSceneDepth - 2), 1e-3);
    // L1 goes from x = 1 to 0, and the last object, now reached through L3 straight from L1,
    // follows by the same 1. Reading its position before each move matters, since a kept place
    // that was not dropped would show the older number.
    world::find("L1")->transform().setLocalPosition({0, 0, 0});
    EXPECT_NEAR(last->transform().position().x, before.x - 1, 1e-3);
    second->transform().setLocalPosition({50, 0, 0});  // no longer above it
    EXPECT_NEAR(last->transform().position().x, before.x - 1, 1e-3);

    try {
        // The error names L33, the first level past the limit, however much deeper the text goes
        // on.
        te->loadFromText(nested(10000), "deeper.json", "Deeper");
        FAIL() << "loaded ten thousand levels";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), "deeper.json: object \"L33\": objects nest more than 32 levels deep");
    }
    EXPECT_EQ(scenes().current(), "Deep");
}

TEST(SceneLoads, AnOutOfRangeNumberInPlayRefusesTheSceneAndTheOldOneStays) {
    TestEngine te;
    te->loadNow("SceneA");
    TempDir dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the engine looks for the file.
    std::ofstream(dir.path / "Huge.json") << R"({"objects":[{"name":"X","position":[1e400,0,0]}]})";
    // The engine's own config has to change, since a load by name looks in scenesDir; this must
    // come before the frame that carries out the load.
    const_cast<EngineConfig&>(te->config()).scenesDir = dir.path;  // where the game finds its next scene
    scenes().load("Huge");
    // The bad file must not throw out of the frame: the game carries on with SceneA, and the
    // reason is kept for lastLoadError().
    te.frames(1);
    EXPECT_EQ(scenes().current(), "SceneA");
    EXPECT_NE(te->lastLoadError().find("Huge.json: not valid JSON"), std::string::npos) << te->lastLoadError();
}

TEST(SceneLoads, MissingSceneFileIsLoggedAndTheGameStays) {
    TestEngine te;
    te->loadNow("SceneA");
    scenes().load("Nowhere");
    te.frames(1);
    EXPECT_EQ(scenes().current(), "SceneA");
    EXPECT_NE(te->lastLoadError().find("Nowhere.json: scene \"Nowhere\" not found"), std::string::npos) << te->lastLoadError();
}

// Children are placed in their parent's space; one that names no place sits at its parent's.
TEST(SceneLoads, ChildrenArePlacedFromTheirParent) {
    TestEngine te;
    // Look gives no position, so it lands on its parent at (3, 1, 0), and its forward turns with
    // the parent from +z to +x. Above is 1 up in a space scaled by 2, so it lies 2 higher, at (3,
    // 3, 0); the turn about y leaves that offset alone.
    te->loadFromText(R"({"objects": [{"name": "Coin", "position": [3, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "children": [{"name": "Look"}, {"name": "Above", "position": [0, 1, 0]}]}]})", "t.json", "T");
    auto near = [](Vec3 a, Vec3 b) { return (a - b).length() < 1e-4f; };
    EXPECT_TRUE(near(world::findAny("Look")->transform().position(), {3, 1, 0}));
    EXPECT_TRUE(near(world::findAny("Look")->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(near(world::findAny("Above")->transform().position(), {3, 3, 0}));
}

}  // namespace gold::test

namespace gold::test {

// A copy is built from what the object was built from (its scene file entry or template), so it
// wakes like the original did; an object made by code has no description to copy.
TEST(SceneCopies, CopyWhatTheFileOrTemplateDescribesAndNothingMadeByCode) {
    TestEngine te;
    te->loadNow("Templates");
    te.frames(1);
    SceneObject* crate = world::instantiate(TemplateRef{"Crate"}, {1, 0, 0}, {});
    ASSERT_NE(crate, nullptr);
    // The source here is a live object that itself came from a template, so the copy goes back to
    // the same description: it has the tag, the Probe and the link to Anchor.
    SceneObject* copy = world::instantiate(ObjectRef(crate), {0, 0, 5}, {});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag(), "crate");
    ASSERT_NE(copy->get<Probe>(), nullptr);
    EXPECT_EQ(copy->get<Probe>()->other, world::find("Anchor"));
    // One line for the crate and one for its copy: the copy runs its own creation step, and
    // loading the scene made no crate by itself.
    EXPECT_EQ(te.count("create crate"), 2u);

    // Anchor comes from the scene's objects instead of a template, the other kind of description a
    // copy can be made from.
    SceneObject* anchorCopy = world::instantiate(world::find("Anchor"), {2, 0, 0}, {});
    ASSERT_NE(anchorCopy, nullptr);
    EXPECT_EQ(anchorCopy->name(), "Anchor");

    SceneObject& made = world::create("Made");
    EXPECT_EQ(world::instantiate(ObjectRef(&made), {}, {}), nullptr);
    // An empty reference gives the same null result as an object without a description, so callers
    // have one check for both.
    EXPECT_EQ(world::instantiate(ObjectRef(), {}, {}), nullptr);
}

}  // namespace gold::test
