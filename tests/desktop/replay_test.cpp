// A window run, fed as SDL events with uneven frame times, recorded and played back headless.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/ReplayRun.h"
#include "app/autoplay/RunHash.h"
#include "game/core/GameState.h"
#include "platform/Joystick.h"
#include "platform/World.h"
#include "tests/desktop/DesktopFixture.h"

namespace gold::test {
namespace {

class WindowReplay : public DesktopFixture {
protected:
    // A frame of a window: its length is the wall clock's, never quite 1/60 s.
    void frame() {
        e().step(0.012 + 0.003 * static_cast<double>(frame_++ % 4));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    int frame_ = 0;
};

TEST_F(WindowReplay, ARecordedWindowRunReplaysHeadlessToTheSameState) {
    open();
    std::ifstream settings(dir.path / "settings.toml");
    std::stringstream text;
    text << settings.rdbuf();
    RunStart start;
    start.gameVersion = GOLDROAD_VERSION;
    start.settingsText = text.str();
    start.startScene = "Playground";
    start.window = true;
    startRecording(e(), start);
    e().load("Playground");
    frames(20);

    // The mouse drags the joystick, keys walk and jump, a finger drags, a click presses a button.
    auto* stick = world::find("Joystick")->get<Joystick>();
    const Vec2 pad = stick->centre();
    mouse(SDL_MOUSEBUTTONDOWN, pad);
    frames(1);
    mouseMove(pad + Vec2{60, 200});
    frames(50);
    mouse(SDL_MOUSEBUTTONUP, pad + Vec2{60, 200});
    key(SDL_KEYDOWN, SDLK_d);
    frames(30);
    key(SDL_KEYDOWN, SDLK_SPACE);
    frames(1);
    key(SDL_KEYUP, SDLK_SPACE);
    frames(25);
    key(SDL_KEYUP, SDLK_d);
    finger(SDL_FINGERDOWN, 7, pad);
    frames(1);
    finger(SDL_FINGERMOTION, 7, pad + Vec2{-150, 40});
    frames(40);
    finger(SDL_FINGERUP, 7, pad + Vec2{-150, 40});
    mouse(SDL_MOUSEBUTTONDOWN, centreOf("RestitionButton"));
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, centreOf("RestitionButton"));
    frames(20);

    SceneObject& hero = *world::find("ThirdPersonController").get();
    EXPECT_GT((hero.transform().position() - Vec3{60, 20, 200}).length(), 2.0f) << "the hero went somewhere";
    const std::filesystem::path file = dir.path / "window.replay";
    ASSERT_TRUE(saveRecording(e(), file));
    const std::string windowHash = runHash(e());
    engine.reset();
    resetGameState();

    // Headless, from the file, in a fresh folder: the same frames, the same end.
    Recording r = readReplay(file, GOLDROAD_VERSION);
    EXPECT_EQ(r.endHash, windowHash);
    EXPECT_EQ(r.frames.size(), static_cast<std::size_t>(frame_));
    TempDir replayDir;
    GameOptions base;
    base.logSinks.push_back(capture);
    auto replay = makeGameEngine(replayOptions(r, base, replayDir.path));
    beginReplay(*replay, r);
    while (!replay->journal().replayDone()) replay->step();
    EXPECT_EQ(runHash(*replay), windowHash) << runStateText(*replay);
    EXPECT_EQ(endReplay(*replay, r, file.string()), 0);
}

}  // namespace
}  // namespace gold::test
