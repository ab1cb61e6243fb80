// The controls panel in the window: a key rebound there walks the hero, is kept in settings.toml
// and is still bound after the game starts again; the touch joystick takes its size and place
// from the options.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/DesktopOptions.h"
#include "engine/ObjectStore.h"
#include "engine/ui/WidgetLayout.h"
#include "game/core/Statics.h"
#include "platform/Joystick.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class ControlsWindow : public DesktopFixture {
protected:
    // The window's own panels are no scene's objects: found in the store by name.
    SceneObject* overlay(const std::string& name) {
        SceneObject* found = nullptr;
        e().objects().forEach([&](SceneObject& o) {
            if (o.name() == name && o.activeInTree()) found = &o;
        });
        return found;
    }
    void press(const std::string& name) {
        SceneObject* o = overlay(name);
        ASSERT_NE(o, nullptr) << name << " does not show";
        click(widgetRect(*o, e().input().screenSize()).centre());
    }
    std::string label(const std::string& name) {
        SceneObject* o = overlay(name);
        return o ? o->get<Button>()->label : "(not shown)";
    }
    Joystick& stick() { return *world::find("Joystick").get()->get<Joystick>(); }
    // How far the key pushes the level's joystick up while it is held.
    float pushOf(SDL_Keycode k) {
        key(SDL_KEYDOWN, k);
        frames(3);
        const float y = stick().vertical();
        key(SDL_KEYUP, k);
        frames(3);
        return y;
    }
    void openControls() {
        e().load("StartSceneAccueil");
        for (int i = 0; i < 300 && !overlay("Overlay/OptionsButton"); ++i) frames(1);
        press("Overlay/OptionsButton");
        ASSERT_TRUE(desktop().optionsOpen());
        press("Overlay/Options/Controls");
        ASSERT_NE(overlay("Overlay/Controls"), nullptr);
    }
};

TEST_F(ControlsWindow, AReboundKeyWalksTheHeroAndIsStillBoundAfterARestart) {
    open();
    openControls();
    expectLooksLike("controls");
    press("Overlay/Controls/Walk forward/Key");
    EXPECT_EQ(label("Overlay/Controls/Walk forward/Key"), "Press a key");
    key(SDL_KEYDOWN, SDLK_i);
    frames(1);
    key(SDL_KEYUP, SDLK_i);
    frames(1);
    EXPECT_EQ(desktop().options().keys.at("forward"), "i");
    EXPECT_EQ(label("Overlay/Controls/Walk forward/Key"), "I");
    // Binding a key another action has swaps the two.
    press("Overlay/Controls/Jump/Key");
    key(SDL_KEYDOWN, SDLK_a);
    frames(1);
    key(SDL_KEYUP, SDLK_a);
    frames(1);
    EXPECT_EQ(desktop().options().keys.at("jump"), "a");
    EXPECT_EQ(desktop().options().keys.at("left"), "space");
    // Escape leaves a binding as it was.
    press("Overlay/Controls/Walk back/Key");
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    EXPECT_EQ(desktop().options().keys.at("back"), "s");
    EXPECT_TRUE(desktop().optionsOpen());
    std::ifstream in(dir.path / "config" / "settings.toml");
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("forward = 'i'"), std::string::npos) << file.str();

    e().load("FirstScene");
    frames(30);
    EXPECT_GT(pushOf(SDLK_i), 0.9f);
    EXPECT_EQ(pushOf(SDLK_w), 0.0f);

    // The game starts again with the same options file.
    engine.reset();
    resetGameState();
    open();
    EXPECT_EQ(desktop().options().keys.at("forward"), "i");
    e().load("FirstScene");
    frames(30);
    EXPECT_GT(pushOf(SDLK_i), 0.9f);
    EXPECT_EQ(pushOf(SDLK_w), 0.0f);
}

TEST_F(ControlsWindow, TheJoystickTakesItsSizeAndPlaceFromTheOptions) {
    open();
    DesktopOptions o = desktop().options();
    o.joystickSize = 1.5f;
    o.joystickX = 0.3f;
    o.joystickY = 0.4f;
    desktop().setOptions(o);
    e().load("FirstScene");
    frames(30);
    auto* rect = world::find("Joystick").get()->get<WidgetRect>();
    EXPECT_FLOAT_EQ(rect->anchor.x, 0.3f);
    EXPECT_FLOAT_EQ(rect->anchor.y, 0.4f);
    EXPECT_FLOAT_EQ(rect->size.x, 360.0f);  // the scene's 240, at 150 %
    // A finger at the new centre holds the pad; the old place is free ground now.
    const Vec2 centre = stick().centre();
    EXPECT_NEAR(centre.x, 0.3f * e().input().screenSize().x, 1.0f);
    finger(SDL_FINGERDOWN, 3, centre + Vec2{0, 100});
    frames(2);
    EXPECT_GT(stick().vertical(), 0.4f);
    finger(SDL_FINGERUP, 3, centre + Vec2{0, 100});
    frames(2);
    // Stepped from the panel, within its range.
    openControls();
    for (int i = 0; i < 20; ++i) press("Overlay/Controls/Joystick size/More");
    EXPECT_FLOAT_EQ(desktop().options().joystickSize, kJoystickSizes.second);
    EXPECT_EQ(loadOptions(dir.path / "config" / "settings.toml", e().log()), desktop().options());
}

// "How to play" tells the controls of what the player last used: keys as bound, a gamepad, touch.
TEST_F(ControlsWindow, HowToPlayListsTheControlsOfTheDeviceInUse) {
    open();
    e().load("DescScene");
    frames(2);
    auto line = [&](const char* name) { return world::find(name).get()->get<TextWidget>()->text; };
    EXPECT_EQ(line("Line1"), "Walk with W A S D or the arrow keys, jump with Space.");
    EXPECT_EQ(line("Line6"), "Turn the view with Q and E or a right-button drag; Escape pauses.");
    DesktopOptions o = desktop().options();
    rebind(o.keys, "forward", "i");
    desktop().setOptions(o);
    frames(1);
    EXPECT_EQ(line("Line1"), "Walk with I A S D or the arrow keys, jump with Space.");

    pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    frames(2);
    EXPECT_EQ(line("Line1"), "Walk with the left stick or the D-pad, jump with A.");
    EXPECT_EQ(line("Line6"), "Turn the view with the right stick; Start pauses.");

    finger(SDL_FINGERDOWN, 4, {640, 600});
    frames(1);
    finger(SDL_FINGERUP, 4, {640, 600});
    frames(2);
    EXPECT_EQ(line("Line1"), "Walk with the joystick on the left, jump with the button on the right.");
    key(SDL_KEYDOWN, SDLK_w);
    frames(2);
    key(SDL_KEYUP, SDLK_w);
    frames(1);
    EXPECT_EQ(line("Line1"), "Walk with I A S D or the arrow keys, jump with Space.");
}

}  // namespace
}  // namespace gold::test
