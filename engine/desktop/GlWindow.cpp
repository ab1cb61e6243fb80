/*
 * Owns the SDL window and its GL context, from starting SDL's video to shutting it down. The
 * constructor tries desktop GL first and GLES second, and the gles_ flag it leaves decides which
 * header shaderHeader() gives to shaders. Resolution and full screen work together:
 * setResolution() remembers a mode, and setFullscreen() reads it to choose between that mode and
 * the desktop's own. The constructor undoes its earlier steps before it throws, since the
 * destructor will not run then.
 */
#include "engine/desktop/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace gold {

namespace {
// Null on failure, which lets the constructor go on to the next profile.
SDL_GLContext tryContext(SDL_Window* w, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(w);
}
}  // namespace

GlWindow::GlWindow(const WindowConfig& c) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no display for a window: ") + SDL_GetError());
    // SDL falls back to drawing nowhere when the display can't be reached; a player's window
    // must be seen, so that only goes when asked for by name (tests, pictures).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty does not count as asking.
    if (!c.hidden && (driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no display for a window (the display could not be reached)");
    }
    // SDL reads these buffer attributes while creating the window, so they come before it.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
    if (!window_) {
        // The message is copied first, as the clean-up calls may replace SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("could not open the window: " + why);
    }
    context_ = tryContext(window_, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
    if (!context_) {
        context_ = tryContext(window_, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        gles_ = context_ != nullptr;
    }
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 or GLES 3.0 context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // A browser hands out its GLES (WebGL 2) context whatever profile was asked for.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GLES version strings start with these nine characters. Without this check such a context
    // would be given the desktop shader header, which it cannot compile.
    if (version && std::strncmp(version, "OpenGL ES", 9) == 0) gles_ = true;
    SDL_GL_SetSwapInterval(c.vsync ? 1 : 0);
}

GlWindow::~GlWindow() {
    // Taken down in reverse order of creation: the context is released, then deleted, then its
    // window goes, and the subsystems last.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

void GlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

// Window units per drawable pixel, from the widths alone: a window 800 units wide with 1600 pixels
// gives 0.5. A drawable without width gives 1 instead of a division by zero.
float GlWindow::pixelRatio() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
}

// Each header starts with #version, as GLSL requires. GLES has no default precision for floats in
// fragment shaders or for shadow samplers, so its header sets both.
const char* GlWindow::shaderHeader() const {
    return gles_ ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n" : "#version 330 core\n";
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::setFullscreen(bool on) {
    // A chosen mode switches the display to it; else full screen keeps the desktop's mode.
    SDL_SetWindowFullscreen(window_, on ? (modeWidth_ > 0 ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) : 0);
}

// A width of 0 is only stored: the window keeps its size, and the next setFullscreen(true) uses
// the desktop's mode.
void GlWindow::setResolution(int width, int height) {
    modeWidth_ = width;
    modeHeight_ = height;
    if (width <= 0 || height <= 0) return;
    // The unknown format and the refresh rate of 0 leave both to SDL. When it finds no mode large
    // enough, the window's display mode stays as it was.
    SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, got{};
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window_), &want, &got)) SDL_SetWindowDisplayMode(window_, &got);
    if (fullscreen()) {
        // Takes a window that is full screen in the desktop's mode over to the chosen one.
        setFullscreen(true);
    } else {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void GlWindow::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

std::vector<std::pair<int, int>> GlWindow::displayModes() const {
    std::vector<std::pair<int, int>> modes;
    const int display = SDL_GetWindowDisplayIndex(window_);
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
        std::pair<int, int> size{m.w, m.h};
        // Modes that differ only in refresh rate or pixel format count once: 1920x1080 at 60 and
        // at 144 Hz gives one entry, in the place of the first.
        if (std::find(modes.begin(), modes.end(), size) == modes.end()) modes.push_back(size);
    }
    return modes;
}

// SDL's desktop flag contains the bit of the plain full-screen flag, so this is true for both
// kinds.
bool GlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

std::string GlWindow::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL may return null for either string, and building a std::string from null is undefined.
    return std::string(r ? r : "?") + ", " + (v ? v : "?");
}

}  // namespace gold
