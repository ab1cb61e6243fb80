#pragma once
// SDL's events in the engine's terms: keys to `Input` by lower-case name without blanks, gamepad
// buttons as "pad_a", "pad_start", ..., the sticks as "pad_leftx"/"pad_lefty" and
// "pad_rightx"/"pad_righty", the mouse and each finger as a pointer in UI units; drags with the
// right mouse button, and of fingers that went down on nothing in the right half of the screen,
// as `Input::viewDrag`. An up that comes in the same batch as its down waits a
// frame, so every press is seen by one frame. The window's own keys come out as commands.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace gold {

class Engine;
class GlWindow;

enum class WindowCommand { Quit, FocusLost, Resized, ToggleStats, ToggleFullscreen, Screenshot, SaveReplay, Back, PadStart };

class PointerSink {
public:
    // False when nothing on screen took the pointer.
    virtual bool pointerDown(int id, Vec2 ui) = 0;
    virtual void pointerMove(int id, Vec2 ui) = 0;
    virtual void pointerUp(int id, Vec2 ui) = 0;
    virtual void command(WindowCommand c) = 0;
    // A key going down, before anything else sees it; true keeps it from the game (the options
    // panel waiting for a key to bind).
    virtual bool takeKey(const std::string&) { return false; }

protected:
    ~PointerSink() = default;
};

class SdlInput {
public:
    static constexpr int kMouse = -1;  // pointer id of the mouse; fingers count from 1

    // Before the window opens: touches and the mouse stay apart (SDL would mirror each as the other).
    static void beforeWindowOpens();
    SdlInput(Engine& engine, GlWindow& window, PointerSink& sink);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The ups held back from the last batch, then every queued event.
    void poll();
    void handle(const SDL_Event& e);
    // Lets go of every key and the mouse button (focus lost).
    void releaseAll();

    Vec2 mouse() const { return mouse_; }
    bool mouseInside() const { return mouseInside_; }
    // UI units of a point in window coordinates (SDL's mouse events), and the other way.
    Vec2 toUi(float windowX, float windowY) const;
    Vec2 toWindow(Vec2 ui) const;

private:
    void up(int id, Vec2 p);

    Engine& engine_;
    GlWindow& window_;
    PointerSink& sink_;
    Vec2 mouse_{-1, -1};
    bool mouseInside_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> pointer id
    int nextFinger_ = 1;
    std::set<int> downThisPoll_;
    std::vector<std::pair<int, Vec2>> deferredUps_;
    std::set<std::string> heldKeys_;
    std::map<int, _SDL_GameController*> pads_;
    bool viewMouse_ = false;     // the right button is held
    std::set<int> viewFingers_;  // fingers dragging the view
};

}  // namespace gold
