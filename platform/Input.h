#pragma once
// Keyboard, mouse and touch state for the current frame.
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold {

struct Touch {
    int id = 0;
    Vec2 position;
};

class Input {
public:
    // Key names are lower case: "a".."z", "0".."9", "space", "escape", "left", ...
    bool key(const std::string& name) const { return held_.count(name) != 0; }
    bool keyDown(const std::string& name) const { return pressed_.count(name) != 0; }
    bool keyUp(const std::string& name) const { return released_.count(name) != 0; }
    bool mouseButton(int button) const { return mouseHeld_.count(button) != 0; }
    bool mouseButtonDown(int button) const { return mouseDown_.count(button) != 0; }
    Vec2 mousePosition() const { return mouse_; }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int id) const {
        for (auto& t : touches_)
            if (t.id == id) return &t;
        return nullptr;
    }

    // Fed by the window or by a scenario, between frames.
    void pressKey(const std::string& name) {
        if (held_.insert(name).second) pressed_.insert(name);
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
    }
    void reset() { *this = Input{}; }

private:
    std::set<std::string> held_, pressed_, released_;
    std::set<int> mouseHeld_, mouseDown_;
    Vec2 mouse_;
    std::vector<Touch> touches_;
};

Input& input();

}  // namespace gold
