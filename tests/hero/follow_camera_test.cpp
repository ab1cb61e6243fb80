// The follow camera in the game's own level one: how the hero answers the stick behind it, and
// where the camera goes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "game/core/Statics.h"
#include "platform/FollowCamera.h"
#include "platform/Joystick.h"
#include "platform/MainCamera.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {

constexpr float kDeg = 180.0f / 3.14159265358979f;

// Zero along +z and growing towards +x: {0, 0, 1} gives 0 degrees and {1, 0, 0} gives 90.
float yawOf(Vec3 f) { return std::atan2(f.x, f.z) * kDeg; }
// Brings a difference of angles into -180 to 180. A turn from 179 to -179 is a raw -358, which
// becomes 2.
float wrap(float d) { return std::remainder(d, 360.0f); }

// Runs the game's level one with a fixed seed, offline settings and a data directory of its own.
// The game state is reset before the engine is made, because it outlives any one engine, and 30
// frames pass so that tests start from a settled hero and camera.
struct LevelOne {
    LevelOne() {
        resetGameState();
        GameOptions o;
        o.dataDir = data.path;
        o.settingsFile = std::string(GOLDROAD_SOURCE_DIR) + "/tests/scenarios/offline.toml";
        o.seed = 7;
        engine = makeGameEngine(o);
        engine->load("FirstScene");
        frames(30);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    SceneObject& hero() { return *world::find("ThirdPersonController").get(); }
    Joystick& stick() { return *world::find("Joystick").get()->get<Joystick>(); }
    SceneObject& camera() { return *mainCamera(); }
    float heroYaw() { return yawOf(hero().transform().forward()); }
    float cameraYaw() { return yawOf(camera().transform().forward()); }

    // Declared before the engine, so it is destroyed after it and the directory is there for as
    // long as the engine is.
    TempDir data;
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST(FollowCamera, StickHeldRightCurvesTheHeroRightAndTheCameraSettlesBehindHim) {
    LevelOne level;
    ASSERT_NE(level.camera().get<FollowCamera>(), nullptr);
    const Vec3 start = level.hero().transform().position();
    // Both screen directions are taken before the run, since the camera turns during it and the
    // path is judged against the first view.
    const Vec3 screenRight = level.camera().transform().right();
    // The forward vector loses its height and is brought back to length 1, so a camera looking
    // down still gives a full-length direction along the ground.
    const Vec3 screenAhead = Vec3{level.camera().transform().forward().x, 0, level.camera().transform().forward().z}.normalized();
    float turned = 0, last = level.heroYaw();
    level.stick().hold({1, 0});
    for (int i = 0; i < 180; ++i) {
        level.frames(1);
        // Adds up the size of each frame's turn. Comparing only the first and last yaw would let a
        // full spin pass for no turn at all.
        turned += std::abs(wrap(level.heroYaw() - last));
        last = level.heroYaw();
    }
    level.stick().release();
    const Vec3 run = level.hero().transform().position() - start;
    // Off to the right of the first view, on a curve (not straight ahead, not spinning).
    EXPECT_GT(run.dot(screenRight), 5.0f);
    EXPECT_LT(std::abs(run.dot(screenAhead)), run.dot(screenRight));
    // Less than one full circle in three seconds rules out spinning on the spot, and more than 45
    // degrees shows a real curve.
    EXPECT_LT(turned, 360.0f);
    EXPECT_GT(turned, 45.0f);
    EXPECT_LT(std::abs(wrap(level.cameraYaw() - level.heroYaw())), 20.0f);
}

TEST(FollowCamera, AShortSidewaysTapTurnsTheHeroALittle) {
    LevelOne level;
    const float before = level.heroYaw();
    level.stick().hold({1, 0});
    level.frames(6);
    level.stick().release();
    // Half a second without input, so any turn that goes on after the 0.1 s tap is counted as
    // well.
    level.frames(30);
    EXPECT_LT(std::abs(wrap(level.heroYaw() - before)), 15.0f);
}

// The bot's walk through level one, mazes and all: every frame the camera sees the hero with no
// wall between them, sits in no collider, and turns by less than 10 degrees outside cuts.
TEST(FollowCamera, KeepsTheHeroInSightThroughTheThreeMazes) {
    LevelOne level;
    Autoplay bot(*level.engine);
    const SceneObject* mazes[3] = {};
    int framesInMazes = 0, blocked = 0, inside = 0;
    float largestTurn = 0;
    std::string firstProblem;
    Vec3 lastForward;
    bool haveLast = false;
    // Ten minutes of game time at most, so a bot that gets stuck ends the loop and fails the scene
    // check below.
    for (int i = 0; i < 60 * 600 && level.engine->current() == "FirstScene"; ++i) {
        bot.beforeFrame();
        level.engine->step();
        // The step may have left the level, and the new scene need not have this hero or camera,
        // so nothing more is measured.
        if (level.engine->current() != "FirstScene") break;
        SceneObject& cam = level.camera();
        auto* follow = cam.get<FollowCamera>();
        ASSERT_NE(follow, nullptr);
        SceneObject& hero = level.hero();
        const Vec3 c = cam.transform().position(), h = hero.transform().position();
        const Vec3 f = cam.transform().forward();
        // A cut is allowed to turn the view by any amount. The direction is still stored below, so
        // the frame after a cut is compared with the new view and not the old one.
        if (haveLast && !follow->cutThisFrame()) {
            // Rounding can take the dot product of two unit vectors slightly past 1, where acos
            // gives NaN, hence the clamp.
            const float turn = std::acos(std::clamp(f.dot(lastForward), -1.0f, 1.0f)) * kDeg;
            largestTurn = std::max(largestTurn, turn);
        }
        lastForward = f;
        haveLast = true;
        // The mazes are told apart by position alone: all lie below -30, the first at x under 450,
        // the other two split at z 850. A hero at x 500, z 900 is in the third.
        if (h.y < -30) {
            ++framesInMazes;
            const int maze = h.x < 450 ? 0 : h.z < 850 ? 1 : 2;
            // Only marks the maze as visited; the pointer is compared with null and never
            // followed.
            mazes[maze] = &hero;
        }
        // Looks at two heights on the hero. The first blocked ray ends the loop, so a frame counts
        // once even when both are blocked.
        for (float up : {1.0f, 1.5f}) {
            const Vec3 to = h + Vec3::up() * up;
            RayHit hit;
            // Layer 8 is left out of the query, and the hero is passed along so that his own
            // collider does not count as something in the way.
            if (physics::raycast(c, to - c, (to - c).length(), physics::kAllLayers & ~physics::layerBit(8), &hit, &hero)) {
                if (firstProblem.empty() && hit.object)
                    firstProblem = "frame " + std::to_string(i) + ": \"" + hit.object->name() + "\" between the camera and the hero";
                ++blocked;
                break;
            }
        }
        // A tiny sphere at the camera's position finds a collider around it, which a ray starting
        // inside one might not report.
        if (physics::overlapsSphere(c, 0.05f, physics::kAllLayers & ~physics::layerBit(8), &hero)) {
            if (firstProblem.empty()) firstProblem = "frame " + std::to_string(i) + ": the camera is inside a collider";
            ++inside;
        }
    }
    EXPECT_EQ(level.engine->current(), "Transaction") << "the bot did not finish level one";
    for (int m = 0; m < 3; ++m) EXPECT_NE(mazes[m], nullptr) << "never in maze " << m + 1;
    // At least ten seconds underground, so the zero counts below cannot come from a walk that
    // hardly tested the mazes.
    EXPECT_GT(framesInMazes, 600);
    EXPECT_EQ(blocked, 0) << firstProblem;
    EXPECT_EQ(inside, 0) << firstProblem;
    EXPECT_LT(largestTurn, 10.0f);
}

// A wall close behind the hero: the camera comes in at once in front of it, looks down more
// steeply to keep him in view, and once the wall is gone eases back out to its distance and pitch.
TEST(FollowCamera, PullsInBeforeAWallBehindAndEasesBackOut) {
    // The wall is 0.2 thick around z -1.5, well inside the camera's wanted distance of 5.5, so the
    // camera cannot reach its place until the wall goes.
    TestEngine te;
    te->loadFromText(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
        {"name": "Wall", "position": [0, 1.5, -1.5], "scale": [10, 3, 0.2], "components": [{"type": "BoxCollider"}]},
        {"name": "Hero", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
            {"type": "FollowCamera", "target": "Hero", "distance": 5.5, "height": 1.5, "pitch": 16}]}]})",
                     "Wall.json", "Wall");
    te->runPendingStarts();
    te.frames(60);
    SceneObject& cam = *world::find("Camera").get();
    auto* follow = cam.get<FollowCamera>();
    const Vec3 c = cam.transform().position();
    // The wall's near face is at -1.5 + 0.1 = -1.4. The camera must stay its own radius in front
    // of that, with 0.01 allowed for rounding.
    EXPECT_GT(c.z, -1.5f + 0.1f + follow->radius - 0.01f) << "in front of the wall";
    EXPECT_LT(follow->currentDistance(), 1.5f);
    // The height part of a unit forward vector is the sine of its pitch; the minus sign makes
    // looking down positive.
    const float pitchDown = std::asin(-cam.transform().forward().y) * kDeg;
    EXPECT_GT(pitchDown, 30.0f);
    EXPECT_FALSE(physics::overlapsSphere(c, 0.05f, physics::kAllLayers, world::find("Hero").get()));
    world::find("Wall").get()->setActive(false);
    te.frames(10);
    // A sixth of a second after the wall is gone the camera must still be on its way; at 5.5
    // already it would have jumped.
    EXPECT_LT(follow->currentDistance(), 5.0f) << "eases out, no jump";
    te.frames(120);
    EXPECT_NEAR(follow->currentDistance(), 5.5f, 0.01f);
    EXPECT_NEAR(std::asin(-cam.transform().forward().y) * kDeg, 16.0f, 0.1f);
}

}  // namespace gold::test
