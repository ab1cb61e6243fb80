#pragma once
// The game in a window: the engine with the desktop module, stepped with real frame time until
// the window closes (or, for screenshots, a fixed number of 1/60 s frames).
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameSetup.h"

namespace gold {

struct WindowRunOptions {
    std::optional<double> seconds;        // stop after this long; none: until the window closes
    std::filesystem::path screenshot;     // write the last frame here (hidden window, fixed frames)
    std::string startScene;               // empty: build index 0
};

// Whether a window can open here: a display, or a video driver named in SDL_VIDEODRIVER.
bool displayAvailable();

// Exit codes: 0 when the run ended normally, 2 when the scene or the screenshot failed, and
// kNoWindow when no window could open (the caller may run headless instead).
constexpr int kNoWindow = 3;
int runWindow(const GameOptions& options, const WindowRunOptions& run);

}  // namespace gold
