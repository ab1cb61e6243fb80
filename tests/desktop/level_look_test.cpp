// The levels as a player first sees them: level one at its start, and each of level two's worlds
// from where the hero lands in it, so a change of their look is seen (and the pictures show in
// the README).
#include <gtest/gtest.h>

#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class LevelLook : public DesktopFixture {
protected:
    // The hero set down at `at` facing `yaw` degrees, the view settled behind him.
    void standIn(const char* scene, Vec3 at, float yaw) {
        open();
        e().load(scene);
        frames(2);
        SceneObject* hero = world::findWithTag("player").get();
        ASSERT_NE(hero, nullptr);
        hero->transform().setPosition(at);
        hero->transform().setEulerAngles({0, yaw, 0});
        frames(60);
    }
};

TEST_F(LevelLook, LevelOneAtTheStart) {
    standIn("FirstScene", {100, 0, 240}, 0);
    expectLooksLike("level_one");
}

TEST_F(LevelLook, TheBlueWorld) {
    standIn("SecondScene", {-509.1f, 0, 2193.1f}, 10);
    expectLooksLike("world_blue");
}

TEST_F(LevelLook, TheGreenWorld) {
    standIn("SecondScene", {-185.6f, 1.2f, 1265.6f}, -73.68f);
    expectLooksLike("world_green");
}

TEST_F(LevelLook, TheRedWorld) {
    standIn("SecondScene", {371.7f, 0.69f, 2259.1f}, 200);
    expectLooksLike("world_red");
}

}  // namespace
}  // namespace gold::test
