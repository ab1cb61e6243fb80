#pragma once
// The SDL window with its OpenGL context. GL 3.3 core where the driver has it, else GLES 3.0;
// the shaders are written for both.
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace gold {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // screenshots and tests: nothing appears on the desktop
    bool vsync = true;
    std::string title = "Gold Road";
};

class GlWindow {
public:
    // Throws std::runtime_error with SDL's reason when there is no display or no GL.
    explicit GlWindow(const WindowConfig& config);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const;
    // The size in pixels of what is drawn (bigger than the window on high-DPI screens).
    void drawableSize(int& w, int& h) const;
    // Window coordinates (as SDL events give them) per drawable pixel.
    float pixelRatio() const;
    bool gles() const { return gles_; }
    // Prepended to every shader.
    const char* shaderHeader() const;
    void swap();
    void setFullscreen(bool on);
    bool fullscreen() const;
    // The size of the window, or in full screen the display mode (0 x 0: the desktop's own).
    void setResolution(int width, int height);
    void setVsync(bool on);
    // The display modes the window's display offers, largest first, without repeats.
    std::vector<std::pair<int, int>> displayModes() const;
    std::string rendererName() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    int modeWidth_ = 0, modeHeight_ = 0;
};

}  // namespace gold
