#pragma once
// The game with its window opened offscreen (SDL_VIDEODRIVER=offscreen, llvmpipe) and a silent
// audio device, the player's options in a temporary folder, and helpers that feed SDL events and
// compare frames with the checked-in reference pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/desktop/install_desktop.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // `settingsToml` goes over the offline test settings.
    void open(const std::string& settingsToml = {}, int width = 1280, int height = 720);

    Engine& e() { return *engine; }
    DesktopModule& desktop() { return *desktop_; }
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Steps until `name` is an active object, at most `limit` seconds of frames.
    SceneObject& waitFor(const std::string& name, double limit = 10);
    Vec2 centreOf(const std::string& name);

    // SDL events, handed to the window's queue and taken in the next frame.
    void mouse(Uint32 type, Vec2 ui, Uint8 button = SDL_BUTTON_LEFT);
    void mouseMove(Vec2 ui);
    void finger(Uint32 type, long long id, Vec2 ui);
    void key(Uint32 type, SDL_Keycode k);
    // A gamepad: an axis moved to `value`, or a button down or up.
    void pad(Uint32 type, Uint8 what, Sint16 value = 0);
    void windowEvent(Uint8 what);
    void click(Vec2 ui);

    // Renders a frame and compares it with tests/desktop/reference/<name>.png. With
    // GOLDROAD_UPDATE_REFERENCES=1 in the environment, writes the reference instead.
    void expectLooksLike(const std::string& name);

    // Log lines that contain `part`.
    std::size_t logged(const std::string& part) const;

    TempDir dir;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
    DesktopModule* desktop_ = nullptr;
};

}  // namespace gold::test
