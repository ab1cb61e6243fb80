// The desktop build end to end in an offscreen window: frames compared with reference pictures,
// clicks, drags, keys and window events given as SDL events, the ad view, the options panel,
// sound and closing the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stb_image.h>
#include <stb_image_write.h>
#include <fstream>
#include <vector>

#include "engine/SceneLoader.h"
#include "engine/ui/DesktopOptions.h"
#include "engine/desktop/MixerAudio.h"
#include "engine/services/DeviceServices.h"
#include "platform/Joystick.h"
#include "platform/Mesh.h"
#include "platform/Preferences.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

// A level's own pause menu with its panel and the bar that holds the pause button.
constexpr const char* kPauseScene = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -8], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Floor", "scale": [20, 1, 20], "position": [0, -0.5, 0], "components": [{"type": "Renderer", "color": [0.4, 0.6, 0.3]}]},
    {"name": "Box", "position": [0, 1, 0], "rotation": [0, 30, 0], "components": [{"type": "Renderer", "color": [0.8, 0.3, 0.2]}]},
    {"name": "Menu", "components": [{"type": "PauseMenu", "pauseMenuUI": "PausePanel", "GameMenuUI": "Bar"}]},
    {"name": "Bar", "children": [
        {"name": "PauseButton", "components": [{"type": "WidgetRect", "anchor": [0.95, 0.92], "size": [80, 60]},
            {"type": "Button", "target": "Menu", "script": "PauseMenu", "operation": "Pause", "role": "pause", "label": "II"}]}]},
    {"name": "PausePanel", "active": false, "components": [{"type": "WidgetRect", "size": [500, 360]},
        {"type": "PictureWidget", "color": [0.1, 0.1, 0.15, 0.9]}],
     "children": [
        {"name": "Title", "components": [{"type": "WidgetRect", "anchor": [0.5, 0.68], "size": [400, 60]},
            {"type": "TextWidget", "text": "Paused", "fontSize": 40, "color": [1, 0.85, 0.3]}]},
        {"name": "ResumeButton", "components": [{"type": "WidgetRect", "anchor": [0.5, 0.5], "size": [260, 64]},
            {"type": "PictureWidget", "color": [0.2, 0.5, 0.25]},
            {"type": "Button", "target": "Menu", "script": "PauseMenu", "operation": "Resume", "role": "resume", "label": "Resume"}]}]}
]})";

class Window : public DesktopFixture {
protected:
    void pauseScene() {
        e().loadFromText(kPauseScene, "pause.json", "PauseTest");
        e().runPendingStarts();
        frames(2);
    }
    bool paused() { return world::findAny("PausePanel")->activeFlag(); }

    // The next frame's picture as RGB, read back from a screenshot file called `name`.
    struct Shot {
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;  // empty when the file could not be read
        // The pixel at fractions of the width and height.
        const unsigned char* at(float fx, float fy) const {
            const auto x = static_cast<std::size_t>(fx * static_cast<float>(w)), y = static_cast<std::size_t>(fy * static_cast<float>(h));
            return rgb.data() + (y * static_cast<std::size_t>(w) + x) * 3;
        }
    };
    Shot shoot(const std::string& name) {
        auto file = dir.path / (name + ".png");
        desktop().requestScreenshot(file);
        frames(2);
        Shot shot;
        int n = 0;
        if (unsigned char* px = stbi_load(file.string().c_str(), &shot.w, &shot.h, &n, 3)) {
            shot.rgb.assign(px, px + static_cast<std::size_t>(shot.w) * static_cast<std::size_t>(shot.h) * 3);
            stbi_image_free(px);
        }
        return shot;
    }

    // A pillar behind the camera on a square ground of `ground` metres; the sun behind it
    // throws its shadow onto the ground ahead.
    void pillarScene(int ground) {
        const std::string g = std::to_string(ground);
        e().loadFromText(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "position": [0, 2, -6], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [30, 0, 0], "components": [{"type": "Light", "intensity": 1}]},
        {"name": "Ground", "position": [0, -0.05, 10], "scale": [)" + g + ", 0.1, " + g + R"(], "components": [{"type": "Renderer"}]},
        {"name": "Pillar", "position": [0, 4, -13], "scale": [1, 8, 1], "components": [{"type": "Renderer"}]}]})",
                         "pillar.json", "Pillar");
        e().runPendingStarts();
    }
    // The next frame's brightness of the ground four units ahead, on the pillar's line.
    int pillarLine(const std::string& name) {
        const Shot shot = shoot(name);
        EXPECT_FALSE(shot.rgb.empty());
        if (shot.rgb.empty()) return 0;
        const unsigned char* p = shot.at(0.5f, 0.62f);
        return p[0] + p[1] + p[2];
    }
};

TEST_F(Window, TheConsentScreenLooksRightAndAClickDoesWhatPressDoes) {
    open();
    e().load(0);
    waitFor("Button_Accept");
    expectLooksLike("consent");
    // Its backdrop is an opaque picture over the whole screen: no 3D view is drawn under it.
    EXPECT_EQ(desktop().sceneStats().drawCalls, 0);
    mouseMove(centreOf("Button_Accept"));
    click(centreOf("Button_Accept"));
    EXPECT_EQ(e().preferences().getInt("npa"), 0);  // as "press Button_Accept" stores it
    EXPECT_EQ(e().time().timeScale(), 1);
}

TEST_F(Window, ThePlaygroundLooksRightInFewDrawCalls) {
    open();
    e().load("Playground");
    frames(30);
    expectLooksLike("playground");
    // Five spheres and the other shapes: one call per mesh, not per object.
    EXPECT_GE(desktop().sceneStats().objects, 10);
    EXPECT_LE(desktop().sceneStats().drawCalls, 8) << desktop().sceneStats().drawCalls;
    // A renderer switched off by a script is gone from the very next frame.
    const int before = desktop().sceneStats().objects;
    world::find("Cart")->get<Renderer>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(desktop().sceneStats().objects, before - 1);
}

TEST_F(Window, DraggingTheJoystickWithTheMouseOrAFingerMovesTheHero) {
    open();
    e().load("Playground");
    frames(30);
    auto* stick = world::find("Joystick")->get<Joystick>();
    SceneObject& hero = *world::find("ThirdPersonController").get();
    const Vec2 pad = stick->centre();
    const Vec3 start = hero.transform().position();

    mouse(SDL_MOUSEBUTTONDOWN, pad);
    frames(1);
    mouseMove(pad + Vec2{0, 200});  // past the rim: full deflection up
    frames(60);
    EXPECT_NEAR(stick->vertical(), 1, 0.02f);
    mouse(SDL_MOUSEBUTTONUP, pad + Vec2{0, 200});
    frames(2);
    EXPECT_FALSE(stick->held());
    const Vec3 afterMouse = hero.transform().position();
    EXPECT_GT(afterMouse.z - start.z, 1.0f);  // the camera looks along +z

    finger(SDL_FINGERDOWN, 42, pad);
    frames(1);
    finger(SDL_FINGERMOTION, 42, pad + Vec2{150, 0});
    frames(60);
    EXPECT_NEAR(stick->horizontal(), 1, 0.02f);
    finger(SDL_FINGERUP, 42, pad + Vec2{150, 0});
    frames(2);
    EXPECT_FALSE(stick->held());
    EXPECT_GT(hero.transform().position().x - afterMouse.x, 1.0f);
}

TEST_F(Window, AGamepadWalksAndJumpsAndKeysTakeOverAtOnce) {
    open();
    e().load("Playground");
    frames(30);
    auto* stick = world::find("Joystick")->get<Joystick>();
    SceneObject& hero = *world::find("ThirdPersonController").get();
    pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(2);
    EXPECT_NEAR(stick->horizontal(), 1, 1e-4f);
    pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 2000);  // inside the dead zone
    key(SDL_KEYDOWN, SDLK_a);                                         // the keys win where held
    frames(2);
    EXPECT_NEAR(stick->horizontal(), -1, 1e-4f);
    key(SDL_KEYUP, SDLK_a);
    frames(2);
    EXPECT_FALSE(stick->held());
    frames(30);
    const float y = hero.transform().position().y;
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 0);
    frames(1);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A, 0);
    float top = y;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        top = std::max(top, hero.transform().position().y);
    }
    EXPECT_GT(top - y, 0.3f);
}

TEST_F(Window, TheJumpButtonTakesAQuickClick) {
    open();
    e().load("Playground");
    frames(30);
    SceneObject& hero = *world::find("ThirdPersonController").get();
    const float y = hero.transform().position().y;
    // Down and up in the same batch of events: the up waits a frame, so the press is seen.
    mouse(SDL_MOUSEBUTTONDOWN, centreOf("JumpButton"));
    mouse(SDL_MOUSEBUTTONUP, centreOf("JumpButton"));
    float top = y;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        top = std::max(top, hero.transform().position().y);
    }
    EXPECT_GT(top - y, 0.3f);
}

TEST_F(Window, EscapeAndALostFocusPressThePauseButton) {
    open();
    pauseScene();
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    frames(1);
    EXPECT_TRUE(paused());
    EXPECT_EQ(e().time().timeScale(), 0);
    expectLooksLike("pause");
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(paused());
    // Keys reach the game by their lower-case names without blanks; a lost focus lets go of them.
    key(SDL_KEYDOWN, SDLK_KP_2);
    key(SDL_KEYDOWN, SDLK_LEFT);
    frames(1);
    EXPECT_TRUE(e().input().key("keypad2"));
    EXPECT_TRUE(e().input().key("left"));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_TRUE(paused());
    EXPECT_FALSE(e().input().key("keypad2"));
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already paused: stays so
    frames(1);
    EXPECT_TRUE(paused());
}

TEST_F(Window, TheOptionsPanelKeepsItsChoicesInTheSettingsFile) {
    const auto leftover = dir.path / "config" / "settings.toml.tmp-K1ll3d";  // a save killed on its way
    std::filesystem::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "[audio]\n";
    open();
    EXPECT_FALSE(std::filesystem::exists(leftover)) << "the copy that owns the folders clears what killed saves left";
    pauseScene();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    const Vec2 screen = e().input().screenSize();
    const Vec2 c = screen * 0.5f;
    click({c.x, 44});  // the options button under the pause panel
    ASSERT_TRUE(desktop().optionsOpen());
    expectLooksLike("options");
    click(c + Vec2{70, 40});   // sound volume down
    click(c + Vec2{260, -100});  // show the frame rate
    DesktopOptions saved = loadOptions(dir.path / "config" / "settings.toml", e().log());
    EXPECT_FLOAT_EQ(saved.soundVolume, 0.9f);
    EXPECT_TRUE(saved.showFrameRate);
    EXPECT_EQ(saved, desktop().options());
    // While the panel is open the game's widgets take no clicks.
    click(centreOf("ResumeButton"));
    EXPECT_TRUE(paused());
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    frames(1);
    EXPECT_FALSE(desktop().optionsOpen());
    EXPECT_TRUE(paused());
}

TEST(DesktopOptionsFile, ADamagedFileIsKeptAsideAndTheDefaultsUsed) {
    TempDir dir;
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.addSink(capture);
    auto file = dir.path / "settings.toml";
    EXPECT_EQ(loadOptions(file, log), DesktopOptions{});  // no file yet
    std::ofstream(file) << "[audio]\nmusic_volume = \"loud\"\n";
    EXPECT_EQ(loadOptions(file, log), DesktopOptions{});
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(capture->lines.size(), 1u);
    EXPECT_NE(capture->lines[0].text.find("music_volume"), std::string::npos);
    std::ofstream(file) << "[audio]\nmusic_volume = 7\n[window]\nfullscreen = true\n";
    DesktopOptions o = loadOptions(file, log);
    EXPECT_EQ(o.musicVolume, 1.0f);  // clamped
    EXPECT_TRUE(o.fullscreen);
    // Clamping lets NaN through, and the panel could never set it back.
    for (const char* volume : {"nan", "inf", "-inf"}) {
        std::ofstream(file) << "[audio]\nmusic_volume = " << volume << "\nsound_volume = 0.25\n";
        EXPECT_EQ(loadOptions(file, log), DesktopOptions{}) << volume;
        EXPECT_FALSE(std::filesystem::exists(file)) << "kept aside: " << volume;
        EXPECT_NE(capture->lines.back().text.find("\"audio.music_volume\" is not a finite number"), std::string::npos)
            << capture->lines.back().text;
    }
}

TEST_F(Window, TheAdViewLetsThePlayerEndEveryAd) {
    open("[ads.sim]\nload_delay = 0.1\nview_seconds = 1.0\n");
    pauseScene();
    auto& ads = e().module<DeviceServices>()->primary();
    ObjectRef owner = world::find("Menu");
    int closed = 0, rewarded = 0;
    // An interstitial closed before its time is up.
    auto inter = ads.createInterstitial("inter-1");
    inter->onAdClosed.subscribe(owner, [&](const AdEventArgs&) { ++closed; });
    inter->loadAd({});
    seconds(0.3);
    inter->show();
    frames(1);
    expectLooksLike("ad");
    click(centreOf("ResumeButton"));  // under the ad: not reached
    EXPECT_EQ(ads.showingCount(), 1u);
    click(e().input().screenSize() * 0.5f - Vec2{0, 110});
    EXPECT_EQ(ads.showingCount(), 0u);
    EXPECT_EQ(closed, 1);

    // A rewarded video skipped pays nothing; one watched to the end pays.
    auto& video = ads.rewardedVideo();
    video.onAdRewarded.subscribe(owner, [&](const AdEventArgs&) { ++rewarded; });
    for (bool watch : {false, true}) {
        video.loadAd({}, "video-1");
        seconds(0.3);
        video.show();
        frames(1);
        if (watch) seconds(1.1);
        key(SDL_KEYDOWN, SDLK_ESCAPE);  // the view's button
        frames(2);
        EXPECT_EQ(ads.showingCount(), 0u);
    }
    EXPECT_EQ(rewarded, 1);
}

TEST_F(Window, ClipsPlayFromTheirFilesAndAMissingOneWarnsOnce) {
    // A tenth of a second of a quiet square wave, as a plain PCM file.
    open("[assets]\nfolder = \"" + (dir.path / "assets").string() + "\"\n");
    std::filesystem::create_directories(dir.path / "assets" / "sounds");
    {
        std::ofstream w(dir.path / "assets" / "sounds" / "beep.wav", std::ios::binary);
        const std::uint32_t rate = 22050, samples = 2205;
        auto u32 = [&](std::uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        w << "RIFF";
        u32(36 + samples);
        w << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
        w << "data";
        u32(samples);
        for (std::uint32_t i = 0; i < samples; ++i) w.put(static_cast<char>((i / 50) % 2 ? 140 : 116));
    }
    e().loadFromText(R"({"objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "beep"}]},
        {"name": "Mute", "components": [{"type": "AudioSource", "clip": "nothing"}]}]})", "sound.json", "Sound");
    e().runPendingStarts();
    auto* audio = e().module<MixerAudio>();
    ASSERT_TRUE(audio && audio->hasDevice());
    auto* speaker = world::find("Speaker")->get<AudioSource>();
    speaker->play();
    EXPECT_TRUE(speaker->isPlaying());
    speaker->stop();
    EXPECT_FALSE(speaker->isPlaying());
    auto* mute = world::find("Mute")->get<AudioSource>();
    mute->play();
    mute->play();
    EXPECT_FALSE(mute->isPlaying());
    EXPECT_EQ(logged("sound clip \"nothing\" could not be read"), 1u);
}

TEST_F(Window, WithoutAnAudioDeviceTheGamePlaysSilently) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    open();
    if (saved.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(e().module<MixerAudio>()->hasDevice());
    EXPECT_EQ(logged("no audio device"), 1u);
    e().load("Playground");
    frames(10);
    world::find("Clacker")->get<AudioSource>()->play();
    frames(1);
    EXPECT_EQ(logged("no audio device"), 1u);
}

TEST_F(Window, F12WritesAScreenshotAndLogsWhere) {
    open();
    pauseScene();
    key(SDL_KEYDOWN, SDLK_F12);
    frames(1);
    std::vector<std::filesystem::path> shots;
    for (auto& f : std::filesystem::directory_iterator(dir.path / "pictures")) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_EQ(logged("Screenshot saved to " + shots[0].string()), 1u);
}

TEST_F(Window, AMaterialsPictureIsDrawnOnItsMeshAndAMissingOneWarnsOnce) {
    open("[assets]\nfolder = \"" + (dir.path / "assets").string() + "\"\n");
    std::filesystem::create_directories(dir.path / "assets" / "pictures");
    const unsigned char red[4 * 4] = {220, 30, 30, 255, 220, 30, 30, 255, 220, 30, 30, 255, 220, 30, 30, 255};
    ASSERT_TRUE(stbi_write_png((dir.path / "assets" / "pictures" / "red.png").string().c_str(), 2, 2, 4, red, 8));
    e().loadFromText(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
        {"name": "Painted", "position": [-0.8, 0, 0], "components": [{"type": "Renderer", "materials": [{"texture": "red"}]}]},
        {"name": "Bare", "position": [0.8, 0, 0], "components": [{"type": "Renderer", "materials": [{"texture": "nowhere"}]}]}]})",
                     "painted.json", "Painted");
    e().runPendingStarts();
    const Shot shot = shoot("painted");
    ASSERT_FALSE(shot.rgb.empty());
    const unsigned char* painted = shot.at(0.36f, 0.5f);  // the left cube's face, lit
    const unsigned char* bare = shot.at(0.64f, 0.5f);
    EXPECT_GT(painted[0], 2 * painted[1]);                   // red
    EXPECT_LT(std::abs(int(bare[0]) - int(bare[1])), 20);  // grey: its white colour, lit
    frames(1);
    EXPECT_EQ(logged("picture \"nowhere\" could not be read"), 1u);
}

TEST_F(Window, WhatLiesOutsideTheViewIsNotDrawnYetStillCastsItsShadow) {
    open();
    pillarScene(40);
    const int shaded = pillarLine("with-pillar");
    EXPECT_EQ(desktop().sceneStats().objects, 2);
    EXPECT_EQ(desktop().sceneStats().drawn, 1);  // the ground only
    world::find("Pillar")->get<Renderer>()->setEnabled(false);
    const int lit = pillarLine("without-pillar");
    EXPECT_LT(shaded * 10, lit * 8) << "in shadow " << shaded << ", lit " << lit;
}

// The map of what keeps still is kept between frames: what moves, stops, or leaves with the
// camera must never leave its old shadow behind nor lose its new one.
TEST_F(Window, AShadowFollowsWhatMovesStopsAndTravelsWithTheCamera) {
    open();
    pillarScene(200);
    SceneObject* pillar = world::find("Pillar").get();
    SceneObject* eye = world::find("Eye").get();
    const int shaded = pillarLine("still"), lit = [&] {
        pillar->transform().setPosition({3, 4, -13});
        return pillarLine("moved-away");
    }();
    EXPECT_LT(shaded * 10, lit * 8) << "in shadow " << shaded << ", lit " << lit;
    frames(70);  // it keeps still again and goes back into the kept map, at its new place
    EXPECT_EQ(desktop().sceneStats().shadowTriangles, 0);
    EXPECT_EQ(desktop().sceneStats().keptShadowTriangles, 12);
    EXPECT_EQ(pillarLine("settled-away"), lit);
    pillar->transform().setPosition({0, 4, -13});
    EXPECT_EQ(pillarLine("moved-back"), shaded);  // drawn over the kept map while it moves
    frames(70);
    EXPECT_EQ(pillarLine("settled-back"), shaded);
    // Far enough for the light's box to move with the view.
    eye->transform().setPosition({40, 2, -6});
    pillar->transform().setPosition({40, 4, -13});
    frames(70);
    EXPECT_EQ(pillarLine("travelled"), shaded);
}

// A red ball sunk to its middle at the near edge of a 30 m ground: from above the ground and over
// it, the ground hides the lower half, which is cut away; from beside it, off the ground, the lower
// half shows below the ground's edge and nothing is cut.
TEST_F(Window, WhatASunkenThingHasUnderTheGroundIsCutOnlyWhereTheGroundHidesIt) {
    open();
    const struct {
        const char* eye;
        int cut;
        float x, y;       // a pixel that shows the ball
        const char* what;
    } cases[] = {
        {R"("position": [0, 3, 9], "rotation": [15, 180, 0])", 1, 0.5f, 0.45f, "over the ground: its upper half"},
        {R"("position": [0, 0.5, -6], "rotation": [0, 0, 0])", 0, 0.5f, 0.70f, "off the ground: its lower half"},
    };
    for (const auto& c : cases) {
        e().loadFromText(std::string(R"({"objects": [
            {"name": "Eye", "tag": "MainCamera", )") + c.eye + R"(, "components": [{"type": "Camera"}]},
            {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1}]},
            {"name": "Ground", "position": [0, 0, 15], "scale": [3, 1, 3], "components": [{"type": "Renderer", "mesh": "plane", "color": [0.2, 0.6, 0.2]}]},
            {"name": "Ball", "position": [0, 0, 2], "scale": [4, 4, 4], "components": [{"type": "Renderer", "mesh": "sphere", "color": [1, 0, 0]}]}]})",
                         "sunk.json", "Sunk");
        e().runPendingStarts();
        const Shot shot = shoot("sunk");
        ASSERT_FALSE(shot.rgb.empty());
        EXPECT_EQ(desktop().sceneStats().cut, c.cut) << c.what;
        const unsigned char* ball = shot.at(c.x, c.y);
        EXPECT_GT(ball[0], 2 * (ball[1] + 10)) << c.what << ": " << int(ball[0]) << " " << int(ball[1]) << " " << int(ball[2]);
    }
}

TEST_F(Window, SeeThroughThingsBlendOverWhatIsBehindThemWhateverTheSceneOrder) {
    open();
    // Two half see-through panes on one line of sight, the near one first in the scene, over a
    // black wall: drawn far first, the near red pane shows over the blue one.
    e().loadFromText(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "position": [0, 0, -4], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "intensity": 1}]},
        {"name": "Near", "position": [0, 0, 0], "scale": [2, 2, 0.1], "components": [{"type": "Renderer", "color": [1, 0, 0, 0.5]}]},
        {"name": "Far", "position": [0, 0, 2], "scale": [2, 2, 0.1], "components": [{"type": "Renderer", "color": [0, 0, 1, 0.5]}]},
        {"name": "Wall", "position": [0, 0, 4], "scale": [8, 8, 0.1], "components": [{"type": "Renderer", "color": [0, 0, 0]}]}]})",
                     "panes.json", "Panes");
    e().runPendingStarts();
    const Shot shot = shoot("panes");
    ASSERT_FALSE(shot.rgb.empty());
    const unsigned char* mid = shot.at(0.5f, 0.5f);
    EXPECT_GT(mid[0], mid[2] + mid[2] / 2) << "red " << int(mid[0]) << ", blue " << int(mid[2]);
    EXPECT_GT(mid[2], 10);  // the far pane still shows through
}

// The widgets are laid before the 3D view, which leaves unshaded only what an opaque widget
// hides: a picture's see-through rim and a see-through colour still show the world behind them.
TEST_F(Window, OnlyWhatOpaqueWidgetsHideOfTheViewIsLeftUnshaded) {
    open("[assets]\nfolder = \"" + (dir.path / "assets").string() + "\"\n");
    std::filesystem::create_directories(dir.path / "assets" / "pictures");
    // 64 x 64 blue: opaque from texel 8 to 56, half see-through around that.
    constexpr int n = 64;
    std::vector<unsigned char> framed(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            unsigned char* t = &framed[static_cast<std::size_t>(y * n + x) * 4];
            const bool middle = x >= 8 && x < 56 && y >= 8 && y < 56;
            t[0] = 20, t[1] = 40, t[2] = 230, t[3] = middle ? 255 : 128;
        }
    ASSERT_TRUE(stbi_write_png((dir.path / "assets" / "pictures" / "framed.png").string().c_str(), n, n, 4, framed.data(), n * 4));
    e().loadFromText(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
        {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light", "intensity": 1}]},
        {"name": "Wall", "position": [0, 0, 2], "scale": [30, 30, 0.1], "components": [{"type": "Renderer", "color": [1, 0, 0]}]},
        {"name": "Framed", "components": [{"type": "PictureWidget", "image": "framed"}, {"type": "WidgetRect", "anchor": [0.3, 0.5], "size": [256, 256]}]},
        {"name": "Glass", "components": [{"type": "PictureWidget", "color": [0, 1, 0, 0.5]}, {"type": "WidgetRect", "anchor": [0.75, 0.5], "size": [200, 200]}]},
        {"name": "Plate", "components": [{"type": "PictureWidget", "color": [1, 1, 1, 1]}, {"type": "WidgetRect", "anchor": [0.75, 0.15], "size": [100, 100]}]}]})",
                     "hidden.json", "Hidden");
    e().runPendingStarts();
    frames(3);  // the picture is drawn from its layer at its size from the second frame on
    const Shot shot = shoot("hidden");
    ASSERT_FALSE(shot.rgb.empty());
    // The picture spans x 256 to 512: its opaque cells 16 to 48 of 64 (the cells next to the rim
    // are left, as filtering reads the rim there) at 4 pixels a texel, and the plate.
    EXPECT_EQ(desktop().hiddenPixelsLastFrame(), 128 * 128 + 100 * 100);
    const unsigned char* middle = shot.at(384 / 1280.0f, 0.5f);
    const unsigned char* rim = shot.at(272 / 1280.0f, 0.5f);
    const unsigned char* glass = shot.at(0.75f, 0.5f);
    const unsigned char* plate = shot.at(0.75f, 0.85f);
    EXPECT_LT(middle[0], 40) << "the opaque middle shows the picture alone";
    EXPECT_GT(middle[2], 200);
    EXPECT_GT(rim[0], middle[0] + 50) << "the wall shows through the rim";
    EXPECT_GT(glass[0], 50) << "and through the see-through colour";
    EXPECT_GT(glass[1], 100);
    EXPECT_GT(plate[0] + plate[1] + plate[2], 3 * 250);
}

// The map's still layout is drawn into a layer once and slid under the hero as he walks; it is
// drawn again when he walks off the layer or the layout changes.
TEST_F(Window, TheMinimapKeepsItsLayoutDrawnAndSlidesItUnderTheHero) {
    open();
    // 5 pixels a metre on a 200 x 200 map in the screen's middle; a wall 10 m north, 8 m wide.
    e().loadFromText(R"({"objects": [
        {"name": "Eye", "tag": "MainCamera", "position": [0, 30, -10], "rotation": [60, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
        {"name": "Wall", "position": [0, 1.5, 10], "scale": [8, 3, 1], "components": [{"type": "BoxCollider"}]},
        {"name": "Hero", "tag": "player"},
        {"name": "Map", "components": [{"type": "PictureWidget", "color": [0, 0, 0, 1]}, {"type": "WidgetRect", "size": [200, 200]},
            {"type": "Minimap", "reach": 20}]}]})",
                     "map.json", "Map");
    e().runPendingStarts();
    // Dark wall or light ground at a UI place (y up) on the map's row through the wall.
    auto wallAt = [](const Shot& s, float x) { return s.at(x / 1280, 1 - 410.0f / 720)[1] < 110; };
    Shot shot = shoot("map-still");
    ASSERT_FALSE(shot.rgb.empty());
    EXPECT_TRUE(wallAt(shot, 640));
    EXPECT_TRUE(wallAt(shot, 655));
    EXPECT_FALSE(wallAt(shot, 670));
    EXPECT_EQ(desktop().minimapLayoutDrawings(), 1);

    // 3 m east: the wall slides 15 pixels left, from the same drawing.
    world::find("Hero")->transform().setPosition({3, 0, 0});
    shot = shoot("map-walked");
    EXPECT_FALSE(wallAt(shot, 655));
    EXPECT_TRUE(wallAt(shot, 615));
    EXPECT_EQ(desktop().minimapLayoutDrawings(), 1);

    // Off the layer's edge: drawn again around him, the wall where it belongs.
    world::find("Hero")->transform().setPosition({22, 0, 0});
    shot = shoot("map-far");
    EXPECT_EQ(desktop().minimapLayoutDrawings(), 2);
    EXPECT_TRUE(wallAt(shot, 545));
    EXPECT_FALSE(wallAt(shot, 640));

    // The wall gone: drawn again without it.
    world::find("Hero")->transform().setPosition({0, 0, 0});
    world::find("Wall")->setActive(false);
    shot = shoot("map-open");
    EXPECT_EQ(desktop().minimapLayoutDrawings(), 3);
    EXPECT_FALSE(wallAt(shot, 640));
}

// An opaque map goes onto the screen as soon as it is laid, before the 3D view: it must still be
// over a picture laid under it, and still be there when the view finds no camera and clears.
TEST_F(Window, AnOpaqueMapDrawnFirstStaysOverWhatIsUnderIt) {
    open();
    for (bool camera : {true, false}) {
        const bool under = camera;  // a red picture under the map, a little larger
        e().loadFromText(std::string(R"({"objects": [)") +
                             (camera ? R"({"name": "Eye", "tag": "MainCamera", "position": [0, 30, -10], "rotation": [60, 0, 0],
                                           "components": [{"type": "Camera"}]},)"
                                     : "") +
                             (under ? R"({"name": "Under", "components": [{"type": "PictureWidget", "color": [1, 0, 0, 1]},
                                           {"type": "WidgetRect", "size": [240, 240]}]},)"
                                    : "") +
                             R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
            {"name": "Wall", "position": [0, 1.5, 10], "scale": [8, 3, 1], "components": [{"type": "BoxCollider"}]},
            {"name": "Hero", "tag": "player"},
            {"name": "Map", "components": [{"type": "PictureWidget", "color": [0, 0, 0, 1]}, {"type": "WidgetRect", "size": [200, 200]},
                {"type": "Minimap", "reach": 20}]}]})",
                         "map.json", "Map");
        e().runPendingStarts();
        const Shot shot = shoot(camera ? "map-over-picture" : "map-no-camera");
        ASSERT_FALSE(shot.rgb.empty());
        // The map's light ground with the dark wall on it, and the red picture only around it.
        const auto ground = shot.at(600.0f / 1280, 1 - 330.0f / 720), wall = shot.at(0.5f, 1 - 410.0f / 720);
        EXPECT_LT(ground[0], 250) << camera;
        EXPECT_GT(ground[1], 110) << camera << ": the map's ground";
        EXPECT_LT(wall[1], 110) << camera;
        if (under) {
            const auto rim = shot.at(0.5f, 1 - 470.0f / 720);
            EXPECT_GT(rim[0], 200);
            EXPECT_LT(rim[1], 60);
        }
    }
}

TEST_F(Window, ClosingTheWindowEndsTheRun) {
    open();
    e().load("Playground");
    frames(2);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    e().run(30);  // returns after the frame that saw the close
    EXPECT_TRUE(e().quitRequested());
    EXPECT_LT(e().time().unscaledTime(), 1.0);
    engine.reset();  // window, context and audio device go cleanly
}

}  // namespace
}  // namespace gold::test
