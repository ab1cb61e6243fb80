/*
 * Plays small scenes in a TestEngine, moving time by frames or seconds and reading back the
 * current scene, a panel's active flag or a stored preference. A scene change that a script or
 * button asks for lands at a later frame, so the tests run frames between the cause and the check.
 * Scenes opened with loadNow can have their buttons pressed at once. Each test builds its own
 * engine.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

// The 300 frames make up the five seconds, 60 to each.
TEST(ChangeSceneAfterDelayScript, DefaultFiveSecondsOfGameTime) {
    TestEngine te;
    scenes().load("Splash");
    te.frames(1);  // the scene starts in this frame
    te.frames(300);  // five seconds later the script asks for the load...
    EXPECT_EQ(scenes().current(), "Splash");
    te.frames(1);  // ...which lands at the next frame
    EXPECT_EQ(scenes().current(), "TapToGo") << "the 5 s timer wins over the 8 s one";
}

TEST(ChangeSceneAfterDelayScript, StandsStillWhileTimeIsStopped) {
    TestEngine te;
    scenes().load("Splash");
    te.frames(1);
    gameTime().setTimeScale(0);
    // Twice the delay passes with time stopped, so a timer on real time would have fired.
    te.seconds(10);
    EXPECT_EQ(scenes().current(), "Splash");
    gameTime().setTimeScale(1);
    // The extra 0.1 s leaves frames for the load to land after the timer runs out.
    te.seconds(5.1);
    EXPECT_EQ(scenes().current(), "TapToGo");
}

TEST(ChangeSceneOnClickScript, MouseDownOrATouchLoadsTheScene) {
    TestEngine te;
    te->loadNow("TapToGo");
    te.frames(3);
    EXPECT_EQ(scenes().current(), "TapToGo");
    input().pressMouse(0);
    te.frames(2);
    EXPECT_EQ(scenes().current(), "Settings");

    te->loadNow("TapToGo");
    input().releaseMouse(0);
    te.frames(2);
    EXPECT_EQ(scenes().current(), "TapToGo") << "a held button is not a new click";
    // The mouse is up by now, so the touch alone has to load the scene.
    input().setTouch({1, {10, 10}});
    te.frames(2);
    EXPECT_EQ(scenes().current(), "Settings");
}

TEST(UIManager, ButtonsShowAndHideThePanel) {
    TestEngine te;
    te->loadNow("Settings");
    te.frames(1);
    ObjectRef panel = world::find("SettingsPanel");
    EXPECT_TRUE(panel.activeFlag()) << "awake is a button operation, not run at scene start";
    ASSERT_TRUE(world::find("CloseButton")->get<Button>()->press());
    EXPECT_FALSE(panel.activeFlag());
    world::find("OpenButton")->get<Button>()->press();
    EXPECT_TRUE(panel.activeFlag());
    // The panel was shown again just before, so hiding it can only be this button's doing.
    world::find("AwakeButton")->get<Button>()->press();
    EXPECT_FALSE(panel.activeFlag());
}

TEST(UIManager, AdsSettingsClearsTheConsentAndOpensBuildIndexZero) {
    TempDir dir;
    TestEngine te(dir.path);
    // SceneA has build index 0, the one the button opens.
    te->setBuildList({"SceneA", "Settings"});
    prefs().setInt("npa", 1);
    te->loadNow("Settings");
    world::find("AdsSettingsButton")->get<Button>()->press();
    // The fallback of 5 tells a stored -1 from a missing key, which would read as 5.
    EXPECT_EQ(prefs().getInt("npa", 5), -1);
    te.frames(1);
    EXPECT_EQ(scenes().current(), "SceneA");
    // A second engine on the same folder opens while the first still lives, so the choice must be
    // stored before shutdown.
    TestEngine later(dir.path);
    EXPECT_EQ(prefs().getInt("npa", 5), -1) << "the cleared choice is stored";
}

}  // namespace gold::test
