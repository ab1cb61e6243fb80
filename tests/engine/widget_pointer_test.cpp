// Pointers on widgets as the desktop window delivers them: layout in UI units on any window
// shape, hit order, button presses, and pointer down/up to the joystick.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/DesktopControls.h"
#include "engine/ui/Picking.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UiAction.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/InputLayer.h"
#include "platform/Mesh.h"
#include "platform/Widgets.h"
#include "tests/hero/HeroFixture.h"

namespace gold {
namespace {

class WidgetPointers : public HeroFixture {
protected:
    // A menu button with a label on it, the panel it opens (drawn over it) with a close button,
    // a disabled button, and the hero's joystick.
    void menuScene() {
        heroScene(R"({"name": "Menu", "components": [{"type": "UIManager", "panelMenu": "Panel"}]},
            {"name": "Open", "components": [{"type": "WidgetRect", "anchor": [0.5, 0.5], "size": [200, 60]},
                {"type": "Button", "target": "Menu", "script": "UIManager", "operation": "ShowMenu"}]},
            {"name": "Label", "components": [{"type": "WidgetRect", "anchor": [0.5, 0.5], "size": [300, 80]},
                {"type": "TextWidget", "text": "Open the menu"}]},
            {"name": "Panel", "active": false, "components": [{"type": "WidgetRect", "size": [500, 400]},
                {"type": "PictureWidget"}],
             "children": [{"name": "Close", "components": [
                {"type": "WidgetRect", "anchor": [0.5, 0.4], "size": [120, 50]},
                {"type": "Button", "target": "Menu", "script": "UIManager", "operation": "HideMenu"}]}]},
            {"name": "Off", "components": [{"type": "WidgetRect", "anchor": [0.9, 0.9], "size": [100, 50]},
                {"type": "Button", "target": "Menu", "script": "UIManager", "operation": "ShowMenu",
                 "interactable": false}]})");
    }
    bool panelShown() { return obj("Panel").activeFlag(); }
};

// The widgets in drawing order: objects with something on screen, an inactive panel hiding its
// subtree, and a widget added by code counting as one from scene files do.
TEST_F(WidgetPointers, WidgetsAreListedInDrawingOrder) {
    menuScene();
    auto names = [&] {
        std::vector<std::string> out;
        for (SceneObject* o : widgetsInDrawOrder(*engine))
            if (o->name() != "Joystick" && o->name() != "JumpButton") out.push_back(o->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Open", "Label", "Off"}));
    obj("Panel").setActive(true);
    obj("Menu").add<TextWidget>();
    EXPECT_EQ(names(), (std::vector<std::string>{"Menu", "Open", "Label", "Panel", "Close", "Off"}));
}

TEST_F(WidgetPointers, AClickPressesTheButtonUnderItOnlyWhenReleasedOverIt) {
    menuScene();
    PointerRouter router(*engine);
    const Vec2 centre{640, 360};
    // Down and up off the button: nothing. The label over it lets the pointer through.
    EXPECT_TRUE(router.down(-1, centre));
    router.up(-1, {640, 600});
    EXPECT_FALSE(panelShown());
    router.down(-1, centre);
    router.up(-1, centre + Vec2{90, 20});
    EXPECT_TRUE(panelShown());
    // The panel now covers the button: a click there is eaten.
    router.down(-1, centre);
    router.up(-1, centre);
    EXPECT_TRUE(panelShown());
    // Its own close button works, and a button that can't be pressed does nothing.
    router.down(3, {640, 288});
    router.up(3, {640, 288});
    EXPECT_FALSE(panelShown());
    router.down(-1, {1152, 648});
    router.up(-1, {1152, 648});
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(router.down(-1, {20, 700}));  // bare screen: for the 3D view
}

TEST_F(WidgetPointers, TheJoystickFollowsItsPointerAndLetsGoWhereverItLifts) {
    menuScene();
    PointerRouter router(*engine);
    Joystick& j = stick();
    const Vec2 c = j.centre();
    engine->input().setTouch({2, c});
    EXPECT_TRUE(router.down(2, c));
    EXPECT_TRUE(j.followsPointer());
    engine->input().setTouch({2, c + Vec2{200, 0}});  // past the rim
    frames(2);
    EXPECT_NEAR(j.horizontal(), 1, 1e-5f);
    EXPECT_NEAR(control().Hinput, 1, 1e-5f);
    router.up(2, {1200, 700});
    engine->input().endTouch(2);
    EXPECT_FALSE(j.held());
    frames(1);
    EXPECT_EQ(control().Hinput, 0);
    // A pointer that is cancelled (focus lost) lets go too.
    router.down(5, c);
    router.cancelAll();
    EXPECT_FALSE(j.held());
}

TEST_F(WidgetPointers, AnchorsKeepTheirFractionOnWideAndNarrowScreens) {
    menuScene();
    struct Case {
        Vec2 screen;
        Vec2 stickCentre;
    };
    // The joystick sits at [0.25, 0.25] of the screen; the screen is 720 units high at 16:9 and
    // 21:9, and 1280 wide at 4:3.
    for (const Case& k : {Case{{1280, 720}, {320, 180}}, Case{{1680, 720}, {420, 180}}, Case{{1280, 960}, {320, 240}}}) {
        engine->input().setScreenSize(k.screen);
        EXPECT_EQ(stick().centre(), k.stickCentre) << k.screen.x << "x" << k.screen.y;
        UiRect off = widgetRect(obj("Off"), k.screen);
        EXPECT_EQ(off.size(), (Vec2{100, 50}));
        EXPECT_LE(off.max.x, k.screen.x);
        EXPECT_LE(off.max.y, k.screen.y);
    }
    auto* rect = obj("Label").get<WidgetRect>();
    rect->stretch = {1, 0};
    UiRect wide = widgetRect(obj("Label"), {1680, 720});
    EXPECT_EQ(wide.min.x, 0);
    EXPECT_EQ(wide.max.x, 1680);
    EXPECT_EQ(wide.size().y, 80);
}

TEST_F(WidgetPointers, KeysPushTheJoystickUntilAFingerTakesIt) {
    menuScene();
    DesktopControls controls(*engine);
    Input& in = engine->input();
    in.pressKey("d");
    in.pressKey("w");
    controls.driveJoystick();
    EXPECT_NEAR(stick().horizontal(), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(stick().vertical(), std::sqrt(0.5f), 1e-5f);
    in.releaseKey("w");
    in.setAnalog("pad_lefty", -0.5f);  // the stick counts where no key is held
    controls.driveJoystick();
    EXPECT_NEAR(stick().horizontal(), 1 / std::sqrt(1.25f), 1e-5f);
    EXPECT_LT(stick().vertical(), 0);
    // A finger on the pad wins while the key is still held.
    PointerRouter router(*engine);
    in.setTouch({1, stick().centre() + Vec2{0, 50}});
    router.down(1, stick().centre() + Vec2{0, 50});
    controls.driveJoystick();
    frames(1);
    EXPECT_NEAR(stick().vertical(), 0.5f, 1e-5f);
    EXPECT_EQ(stick().horizontal(), 0);
    router.up(1, stick().centre());
    in.endTouch(1);
    in.releaseKey("d");
    in.setAnalog("pad_lefty", 0);
    controls.driveJoystick();
    EXPECT_FALSE(stick().held());
}

// The window's own panels are ordinary widgets of the overlay: listed after the scene's, hit
// first, pressed through the same capture; Escape presses by role, a panel's close first.
TEST_F(WidgetPointers, OverlayWidgetsComeLastAndEscapePressesByRole) {
    menuScene();
    obj("Open").get<Button>()->role = "pause";
    obj("Close").get<Button>()->role = "resume";
    int closes = 0;
    SceneObject& close = engine->objects().create("Overlay/Close", kOverlayScene);
    auto& r = close.add<WidgetRect>();
    r.size = {100, 40};
    auto& b = close.add<Button>();
    b.targetScript = "UiAction";
    b.operation = "run";
    b.role = "close";
    close.add<UiAction>().action = [&] { ++closes; };
    auto names = widgetsInDrawOrder(*engine);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), &close);
    // Over the scene's Open button: the overlay's takes the click, and only it.
    PointerRouter router(*engine);
    router.down(-1, {640, 360});
    router.up(-1, {640, 360});
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panelShown());
    DesktopControls controls(*engine);
    EXPECT_TRUE(controls.back());
    EXPECT_EQ(closes, 2);
    close.setActive(false);
    EXPECT_TRUE(controls.back());  // the pause role: the menu opens
    EXPECT_TRUE(panelShown());
    obj("Open").setActive(false);
    EXPECT_TRUE(controls.back());  // the resume role: it closes
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(controls.pause());  // no pause button shows
    EXPECT_EQ(widgetsInDrawOrder(*engine).size(), names.size() - 2);  // the list follows what shows
}

TEST_F(WidgetPointers, ATapOnTheWorldFindsTheNearestShownObjectUnderIt) {
    scene(R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"name": "Near", "position": [0, 0, 5], "rotation": [0, 45, 0], "components": [{"type": "Renderer"}]},
        {"name": "Far", "position": [0, 0, 10], "scale": [4, 4, 1], "components": [{"type": "Renderer"}]},
        {"name": "Hidden", "position": [0, 0, 2], "active": false, "components": [{"type": "Renderer"}]})");
    const Vec2 screen{1280, 720}, middle{640, 360};
    EXPECT_EQ(pickObject(*engine, middle, screen), &obj("Near"));
    obj("Near").get<Renderer>()->setEnabled(false);
    EXPECT_EQ(pickObject(*engine, middle, screen), &obj("Far"));
    // 1.5 units off the axis at distance 10 is inside the wide far box, past the unit near one.
    const float tanHalf = std::tan(30 * 3.14159265f / 180);
    const Vec2 off{640 + 1.5f / (10 * tanHalf) * 360, 360};
    obj("Near").get<Renderer>()->setEnabled(true);
    EXPECT_EQ(pickObject(*engine, off, screen), &obj("Far"));
    EXPECT_EQ(pickObject(*engine, {0, 720}, screen), nullptr);  // empty sky
}

}  // namespace
}  // namespace gold
