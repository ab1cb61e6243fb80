/*
 * Turns SDL's queued events into calls on the engine's `Input` and on the `PointerSink`. A call to
 * poll() first delivers the ups held back by the one before, then hands the queued events to
 * handle(), which brings positions into UI units with toUi() and gives fingers pointer ids of
 * their own. An up whose down is still in downThisPoll_ goes to deferredUps_ instead of up(). Keys
 * and pad buttons share heldKeys_, so releaseAll() can let go of them without waiting for SDL.
 */
#include "engine/desktop/SdlInput.h"

#include <SDL.h>

#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/desktop/GlWindow.h"
#include "engine/ui/WidgetLayout.h"

namespace gold {

namespace {
// As a share of full travel: raw values up to about 6553 of 32767 count as rest. What lies beyond
// is passed on unscaled, so the output steps from 0 to 0.2.
constexpr float kPadDeadZone = 0.2f;

// SDL's key name in lower case without blanks: "a", "space", "left", "keypad2", "leftshift".
std::string keyName(SDL_Keycode k) {
    std::string n;
    // SDL gives an empty string, not null, for a key without a name; the result is then empty too.
    // The cast to unsigned char is needed because names are UTF-8 and tolower() is undefined for
    // negative values.
    for (const char* c = SDL_GetKeyName(k); *c; ++c)
        if (*c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return n;
}

// Null for a button without a name here, such as the shoulders; handle() then drops the event
// before it changes the input device.
const char* padButtonName(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "pad_a";
    case SDL_CONTROLLER_BUTTON_B: return "pad_b";
    case SDL_CONTROLLER_BUTTON_X: return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y: return "pad_y";
    case SDL_CONTROLLER_BUTTON_START: return "pad_start";
    case SDL_CONTROLLER_BUTTON_BACK: return "pad_back";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad_up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad_down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad_right";
    default: return nullptr;
    }
}
}  // namespace

void SdlInput::beforeWindowOpens() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInput::SdlInput(Engine& engine, GlWindow& window, PointerSink& sink) : engine_(engine), window_(window), sink_(sink) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine_.log().warning(std::string("gamepads are not available: ") + SDL_GetError());
    // A window is played with keys until a finger or a gamepad says otherwise.
    engine_.input().setDevice(InputDevice::Keyboard);
}

SdlInput::~SdlInput() {
    // The pads are closed while their subsystem still runs.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Window y runs down from the top, UI y up from the bottom. With a drawable height of 1440, a
// ratio of 0.5 and a scale of 2, window y 100 is pixel 200 from the top, 1240 from the bottom, so
// 620 in UI units. A ratio or scale of zero gives a default point instead of a division by zero.
Vec2 SdlInput::toUi(float wx, float wy) const {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    const float ratio = window_.pixelRatio();
    const float scale = uiScale(w, h);
    if (scale <= 0 || ratio <= 0) return {};
    const float px = wx / ratio, py = static_cast<float>(h) - wy / ratio;
    return {px / scale, py / scale};
}

// The steps of toUi() backwards: 620 becomes pixel 1240, 200 from the top, window y 100.
Vec2 SdlInput::toWindow(Vec2 ui) const {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    const float ratio = window_.pixelRatio();
    const float scale = uiScale(w, h);
    return {ui.x * scale * ratio, (static_cast<float>(h) - ui.y * scale) * ratio};
}

void SdlInput::up(int id, Vec2 p) {
    if (id == kMouse) engine_.input().releaseMouse(0);
    else engine_.input().endTouch(id);
    sink_.pointerUp(id, p);
}

void SdlInput::poll() {
    // An up that came in the same batch as its down waits a frame, so every press is seen.
    auto ups = std::move(deferredUps_);
    // A moved-from vector has no promised contents, so it is emptied before handle() adds this
    // batch's ups.
    deferredUps_.clear();
    downThisPoll_.clear();
    for (auto& [id, p] : ups) up(id, p);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

// Pad buttons are let go too, as they share heldKeys_. Fingers stop turning the view but stay in
// fingers_, so their later motion and up still reach the sink.
void SdlInput::releaseAll() {
    for (auto& k : heldKeys_) engine_.input().releaseKey(k);
    heldKeys_.clear();
    engine_.input().releaseMouse(0);
    viewMouse_ = false;
    viewFingers_.clear();
}

void SdlInput::handle(const SDL_Event& e) {
    Input& in = engine_.input();
    switch (e.type) {
    case SDL_QUIT: sink_.command(WindowCommand::Quit); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) sink_.command(WindowCommand::Quit);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            sink_.command(WindowCommand::FocusLost);
        else if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
        else if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sink_.command(WindowCommand::Resized);
        break;
    case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        in.setDevice(InputDevice::Keyboard);
        // A taken key is neither pressed in `Input` nor held, though its up still passes through
        // releaseKey().
        if (sink_.takeKey(keyName(k))) break;
        // These keys give a command and are then pressed in `Input` like the others.
        if (k == SDLK_F3) sink_.command(WindowCommand::ToggleStats);
        else if (k == SDLK_F11) sink_.command(WindowCommand::ToggleFullscreen);
        else if (k == SDLK_F12) sink_.command(WindowCommand::Screenshot);
        else if (k == SDLK_F9) sink_.command(WindowCommand::SaveReplay);
        else if (k == SDLK_ESCAPE) sink_.command(WindowCommand::Back);
        std::string name = keyName(k);
        heldKeys_.insert(name);
        in.pressKey(name);
        break;
    }
    case SDL_KEYUP: {
        std::string name = keyName(e.key.keysym.sym);
        heldKeys_.erase(name);
        in.releaseKey(name);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 was = mouse_;
        mouse_ = toUi(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (viewMouse_) in.addViewDrag(mouse_ - was);
        mouseInside_ = true;
        in.moveMouse(mouse_);
        sink_.pointerMove(kMouse, mouse_);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        in.setDevice(InputDevice::Keyboard);
        // The right button held turns the view as the mouse moves.
        if (e.button.button == SDL_BUTTON_RIGHT) {
            // Taken at the press, so the first drag is measured from here and not from an older
            // place.
            mouse_ = toUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            viewMouse_ = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        }
        if (e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = toUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.moveMouse(mouse_);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            in.pressMouse(0);
            downThisPoll_.insert(kMouse);
            sink_.pointerDown(kMouse, mouse_);
        } else if (downThisPoll_.count(kMouse)) {
            deferredUps_.push_back({kMouse, mouse_});
        } else {
            up(kMouse, mouse_);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int w = 0, h = 0;
        // SDL gives finger places as shares of the window, 0 to 1. They are multiplied by the
        // window's size, not the drawable's, because toUi() expects window coordinates.
        SDL_GetWindowSize(window_.sdl(), &w, &h);
        Vec2 p = toUi(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        auto key = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            in.setDevice(InputDevice::Touch);
            // A fresh id for each touch: SDL may use a finger id again while the earlier touch's
            // up still waits in deferredUps_.
            int id = nextFinger_++;
            fingers_[key] = id;
            in.setTouch({id, p});
            downThisPoll_.insert(id);
            // A finger on nothing in the right half of the screen turns the view.
            if (!sink_.pointerDown(id, p) && p.x > in.screenSize().x * 0.5f) viewFingers_.insert(id);
            break;
        }
        auto it = fingers_.find(key);
        if (it == fingers_.end()) break;
        int id = it->second;
        if (e.type == SDL_FINGERMOTION) {
            // The drag is measured from the place `Input` still holds, so this comes before
            // setTouch() overwrites it.
            if (const Touch* t = in.touch(id); t && viewFingers_.count(id)) in.addViewDrag(p - t->position);
            in.setTouch({id, p});
            sink_.pointerMove(id, p);
            break;
        }
        fingers_.erase(it);
        viewFingers_.erase(id);
        if (downThisPoll_.count(id)) deferredUps_.push_back({id, p});
        else up(id, p);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index here but an instance id on removal, so the pad is stored under
        // its instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            in.setDevice(InputDevice::Gamepad);
            engine_.log().info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // A stick held over while its pad is unplugged would otherwise keep its last value.
            for (const char* axis : {"pad_leftx", "pad_lefty", "pad_rightx", "pad_righty"}) in.setAnalog(axis, 0);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // A raw 3000 is about 0.09 and becomes 0 without changing the device, so a resting stick's
        // noise does not take over from the keyboard.
        if (std::abs(v) < kPadDeadZone) v = 0;
        else in.setDevice(InputDevice::Gamepad);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) in.setAnalog("pad_leftx", v);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) in.setAnalog("pad_lefty", -v);  // SDL's y points down
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) in.setAnalog("pad_rightx", v);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) in.setAnalog("pad_righty", -v);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = padButtonName(e.cbutton.button);
        if (!name) break;
        in.setDevice(InputDevice::Gamepad);
        if (e.type == SDL_CONTROLLERBUTTONUP) {
            in.releaseKey(name);
            heldKeys_.erase(name);
            break;
        }
        in.pressKey(name);
        heldKeys_.insert(name);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) sink_.command(WindowCommand::PadStart);
        break;
    }
    default: break;
    }
}

}  // namespace gold
