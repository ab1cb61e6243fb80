#pragma once
// Turns pointers (the mouse, each finger) into widget actions: a button is pressed when the
// pointer that went down on it comes up over it, through the same press a scenario makes;
// scripts under a pointer (joystick, jump button) get pointer down, and pointer up wherever the
// pointer ends. Positions are UI units.
#include <map>
#include <vector>

#include "platform/SceneObject.h"

namespace gold {

class Engine;

class PointerRouter {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}

    // False when nothing under the pointer took it.
    bool down(int pointerId, Vec2 p);
    void move(int pointerId, Vec2 p);
    // True when it pressed a button.
    bool up(int pointerId, Vec2 p);
    // Ends every pointer without pressing anything (focus lost, a modal view opened).
    void cancelAll();

    // Looks: the button under the mouse, and buttons held down by a pointer still over them.
    // Worked out once a frame, before drawing.
    void updateLooks(Vec2 mouse, bool mouseInside);
    bool hovered(const SceneObject& button) const;
    bool pressed(const SceneObject& button) const;
    bool anyDown() const { return !captures_.empty(); }

private:
    struct Capture {
        ObjectRef object;
        bool button = false;
        Vec2 at;
    };
    Engine& engine_;
    std::map<int, Capture> captures_;
    ObjectRef hovered_;
    std::vector<ObjectRef> pressed_;
};

}  // namespace gold
