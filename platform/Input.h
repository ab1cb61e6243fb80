#pragma once
// Keyboard, mouse, touch and gamepad state for the current frame. Pointer positions are in UI
// units: the screen is at least 1280 x 720 of them (the smaller side decides the scale), with the
// origin at the bottom left and y upwards.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold {

// What the player plays with, as the window saw it last: phones (and headless runs) touch.
enum class InputDevice { Touch, Keyboard, Gamepad };

struct Touch {
    int id = 0;
    Vec2 position;
};

class Input {
public:
    // Key names are lower case without blanks: "a".."z", "0".."9", "space", "escape", "left",
    // "keypad2", "leftshift", ...; a gamepad's buttons are "pad_a", "pad_start", ...
    bool key(const std::string& name) const { return held_.count(name) != 0; }
    bool keyDown(const std::string& name) const { return pressed_.count(name) != 0; }
    bool keyUp(const std::string& name) const { return released_.count(name) != 0; }
    bool mouseButton(int button) const { return mouseHeld_.count(button) != 0; }
    bool mouseButtonDown(int button) const { return mouseDown_.count(button) != 0; }
    Vec2 mousePosition() const { return mouse_; }
    // The screen in UI units: 1280 x 720 headless, wider or taller in other windows.
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    // A key press that no physics step has taken yet: kept past the end of its frame until the
    // first physics step after a frame has seen it, so a press read every frame and used every
    // physics step is never lost in a frame without a step.
    bool keyPressKept(const std::string& name) const { return pressed_.count(name) != 0 || kept_.count(name) != 0; }
    // Analog controls (gamepad sticks), -1..1 by name, e.g. "pad_leftx"; 0 when none.
    float analog(const std::string& name) const {
        auto it = analog_.find(name);
        return it == analog_.end() ? 0.0f : it->second;
    }
    void setAnalog(const std::string& name, float v) { analog_[name] = v; }
    InputDevice device() const { return device_; }
    void setDevice(InputDevice d) { device_ = d; }
    // How far the view was dragged by hand this frame (the right mouse button, a finger on the
    // free part of the screen), in UI units; x to the right.
    Vec2 viewDrag() const { return viewDrag_; }
    void addViewDrag(Vec2 d) { viewDrag_ = viewDrag_ + d; }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int id) const {
        for (auto& t : touches_)
            if (t.id == id) return &t;
        return nullptr;
    }

    // Fed by the window or by a scenario, between frames.
    void pressKey(const std::string& name) {
        if (held_.insert(name).second) {
            pressed_.insert(name);
            kept_[name] = false;
        }
    }
    void releaseKey(const std::string& name) {
        if (held_.erase(name)) released_.insert(name);
    }
    void pressMouse(int button) {
        if (mouseHeld_.insert(button).second) mouseDown_.insert(button);
    }
    void releaseMouse(int button) { mouseHeld_.erase(button); }
    void moveMouse(Vec2 p) { mouse_ = p; }
    void setTouch(Touch t) {
        for (auto& e : touches_)
            if (e.id == t.id) {
                e = t;
                return;
            }
        touches_.push_back(t);
    }
    void endTouch(int id) { std::erase_if(touches_, [id](const Touch& t) { return t.id == id; }); }
    // Called by the engine after each frame: "this frame" edges are over.
    void endFrame() {
        pressed_.clear();
        released_.clear();
        mouseDown_.clear();
        viewDrag_ = {};
        for (auto& [name, seen] : kept_) seen = true;
    }
    // Called by the engine after each physics step.
    void physicsStepTaken() { std::erase_if(kept_, [](const auto& e) { return e.second; }); }
    void reset() { *this = Input{}; }

private:
    friend class Journal;  // writes the state down for a replay, and puts it back
    std::set<std::string> held_, pressed_, released_;
    std::map<std::string, bool> kept_;  // key -> a frame has seen the press
    std::map<std::string, float> analog_;
    Vec2 screen_{1280, 720};
    Vec2 viewDrag_;
    InputDevice device_ = InputDevice::Touch;
    std::set<int> mouseHeld_, mouseDown_;
    Vec2 mouse_;
    std::vector<Touch> touches_;
};

Input& input();

}  // namespace gold
