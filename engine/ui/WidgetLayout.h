#pragma once
// Where widgets sit on the screen and which one is under a pointer. Everything is in UI units
// (platform/Input.h); the desktop renderer scales them to pixels.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace gold {

class Engine;

// The reference screen in UI units, and pixels per UI unit on a drawable of w x h pixels: the
// smaller side decides.
constexpr Vec2 kReferenceScreen{1280, 720};
inline float uiScale(int w, int h) {
    return std::min(static_cast<float>(w) / kReferenceScreen.x, static_cast<float>(h) / kReferenceScreen.y);
}

struct UiRect {
    Vec2 min, max;
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

// The object's rect on a screen of `screen` UI units; without a WidgetRect, 200 x 60 in the middle.
UiRect widgetRect(const SceneObject& object, Vec2 screen);

// A picture drawn in nine slices keeps borders of this many UI units whatever its size (the
// panel frame); 0 for a picture that is stretched whole. What a panel holds stays inside them.
float panelBorder(const std::string& picture);

// Where the frame-rate line (F3) is drawn: the bottom left corner, below the joystick, where no
// screen puts anything.
UiRect statsLineRect(Vec2 screen);

// Whether the object shows something on the screen or takes pointers there.
bool isWidget(const SceneObject& object);

// Objects made in this scene live across scene changes and are drawn over every scene: the
// window's own panels (the ad view, the options).
constexpr std::uint32_t kOverlayScene = 0xffffffffu;

// The visible widgets of the current scene in drawing order: the scene file's order, parents
// before their children, then the overlay's. What comes later is drawn on top and is hit first.
// Worked out again only when the object tree has changed (ObjectStore::treeStamp), so the hit
// tests, the controls and the drawing of a frame share one walk.
std::vector<SceneObject*> widgetsInDrawOrder(Engine& engine);

// How a pointer going down on a widget is taken.
enum class HitKind {
    None,     // nothing under the pointer takes it; the 3D view may
    Blocked,  // a picture or a button that can't be pressed now: eaten, nothing happens
    Button,   // a button to press when the pointer goes up over it
    Scripts,  // scripts that get pointer down and up (joystick, jump button, touch field)
};
struct Hit {
    SceneObject* object = nullptr;
    HitKind kind = HitKind::None;
};
Hit hitTest(Engine& engine, Vec2 p);

}  // namespace gold
