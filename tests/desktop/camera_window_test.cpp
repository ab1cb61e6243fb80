// Turning the follow camera by hand in the window, each way a player can: a finger dragged on the
// free right half of the screen, the right mouse button dragged, the right stick, Q and E. And
// level one's maze as it looks from behind the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/FollowCamera.h"
#include "platform/Joystick.h"
#include "platform/MainCamera.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class CameraWindow : public DesktopFixture {
protected:
    void levelOne() {
        open();
        e().load("FirstScene");
        frames(30);
        ASSERT_NE(follow(), nullptr);
    }
    FollowCamera* follow() {
        SceneObject* cam = mainCamera();
        return cam ? cam->get<FollowCamera>() : nullptr;
    }
    // The yaw the hand gave the view while `act` ran, with the hero standing still.
    float turnedBy(const std::function<void()>& act) {
        const float before = follow()->turnedByHand();
        act();
        frames(20);  // a quick turn is spread over a few frames
        return follow()->turnedByHand() - before;
    }
};

TEST_F(CameraWindow, AFingerDraggedOnTheFreeRightHalfTurnsTheView) {
    levelOne();
    const float right = turnedBy([&] {
        finger(SDL_FINGERDOWN, 7, {900, 400});
        frames(1);
        for (int i = 1; i <= 10; ++i) {
            finger(SDL_FINGERMOTION, 7, {900.0f + 10 * i, 400});
            frames(1);
        }
        finger(SDL_FINGERUP, 7, {1000, 400});
        frames(1);
    });
    EXPECT_NEAR(right, 100 * follow()->dragSpeed, 0.5f);
    // The same drag on the left half, or one that starts on the jump button, turns nothing.
    EXPECT_EQ(turnedBy([&] {
        finger(SDL_FINGERDOWN, 8, {400, 400});
        frames(1);
        finger(SDL_FINGERMOTION, 8, {500, 400});
        frames(1);
        finger(SDL_FINGERUP, 8, {500, 400});
        frames(1);
    }), 0.0f);
    const Vec2 jump = centreOf("JumpButton");
    EXPECT_EQ(turnedBy([&] {
        finger(SDL_FINGERDOWN, 9, jump);
        frames(1);
        finger(SDL_FINGERMOTION, 9, jump - Vec2{100, 0});
        frames(1);
        finger(SDL_FINGERUP, 9, jump - Vec2{100, 0});
        frames(1);
    }), 0.0f);
}

TEST_F(CameraWindow, TheRightMouseButtonDraggedTurnsTheView) {
    levelOne();
    const float left = turnedBy([&] {
        mouseMove({640, 360});
        mouse(SDL_MOUSEBUTTONDOWN, {640, 360}, SDL_BUTTON_RIGHT);
        frames(1);
        mouseMove({560, 360});
        frames(1);
        mouse(SDL_MOUSEBUTTONUP, {560, 360}, SDL_BUTTON_RIGHT);
        frames(1);
    });
    EXPECT_NEAR(left, -80 * follow()->dragSpeed, 0.5f);
    // Moving the mouse with the button up turns nothing.
    EXPECT_EQ(turnedBy([&] {
        mouseMove({700, 360});
        frames(1);
    }), 0.0f);
}

TEST_F(CameraWindow, TheRightStickAndQAndETurnTheView) {
    levelOne();
    const float stick = turnedBy([&] {
        pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        frames(30);
        pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 0);
        frames(1);
    });
    EXPECT_GT(stick, 0.4f * follow()->orbitSpeed);
    const float e = turnedBy([&] {
        key(SDL_KEYDOWN, SDLK_e);
        frames(30);
        key(SDL_KEYUP, SDLK_e);
        frames(1);
    });
    EXPECT_GT(e, 0.4f * follow()->orbitSpeed);
    const float q = turnedBy([&] {
        key(SDL_KEYDOWN, SDLK_q);
        frames(30);
        key(SDL_KEYUP, SDLK_q);
        frames(1);
    });
    EXPECT_NEAR(q, -e, 3.0f);
}

// The hero walks into maze one: the view from behind shows the maze's walls and its way on.
TEST_F(CameraWindow, MazeOneFromBehindTheHero) {
    levelOne();
    SceneObject* hero = world::find("ThirdPersonController").get();
    ASSERT_NE(hero, nullptr);
    hero->transform().setPosition({330.4f, -34.4f, 598.5f});
    frames(30);
    world::find("Joystick").get()->get<Joystick>()->hold({0, 1});
    frames(36);
    world::find("Joystick").get()->get<Joystick>()->release();
    frames(60);
    expectLooksLike("maze");
}

// The View button's camera looks down on the maze from high above: its walls and ways show, and
// a push up the stick walks the hero up the screen.
TEST_F(CameraWindow, MazeOneFromAboveWithTheViewButton) {
    levelOne();
    SceneObject* hero = world::find("ThirdPersonController").get();
    hero->transform().setPosition({330.4f, -34.4f, 598.5f});
    frames(30);
    click(centreOf("CameraButton"));
    frames(30);
    SceneObject* cam = mainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->name(), "HighCamera");
    EXPECT_GT(cam->transform().position().y - hero->transform().position().y, 8.0f);
    expectLooksLike("maze-above");
    const Vec3 before = hero->transform().position();
    const Vec3 up = cam->transform().up();
    world::find("Joystick").get()->get<Joystick>()->hold({0, 1});
    frames(30);
    world::find("Joystick").get()->get<Joystick>()->release();
    const Vec3 walked = hero->transform().position() - before;
    const Vec3 screenUp = Vec3{up.x, 0, up.z}.normalized();
    const Vec3 ground{walked.x, 0, walked.z};
    EXPECT_GT(ground.normalized().dot(screenUp), 0.9f);
}

}  // namespace
}  // namespace gold::test
