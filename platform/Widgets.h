#pragma once
// User-interface widgets. Canvases are plain objects; a widget's object being active shows it.
#include <string>

#include "platform/SceneObject.h"

namespace gold {

class TextWidget : public Component {
public:
    static constexpr bool kOnScreen = true;
    std::string text;
    Color color;
    int fontSize = 24;
};

// A picture; the game shows or hides it through its enabled flag.
class PictureWidget : public Component {
public:
    static constexpr bool kOnScreen = true;
    std::string image;
    Color color;
};

// A pressable button bound by the scene to a public operation of a script, by name.
class Button final : public Component {
public:
    static constexpr bool kOnScreen = true;
    std::string targetObject;  // object carrying the script; empty: this button's own object
    std::string targetScript;  // script class name
    std::string operation;
    bool interactable = true;
    std::string label;
    // What the button is for, whatever it is bound to ("pause", "resume", "close"): the window's
    // Escape and a lost focus press buttons by role.
    std::string role;

    // Runs the bound operation; false when the target is missing or the button can't be pressed.
    bool press();
};

// Screen-space layout of a widget, for the desktop renderer and for hit tests. Positions are UI
// units (see platform/Input.h): the 1280 x 720 reference screen, origin at the bottom left, y up.
// On a wider or taller window the screen grows on one axis; anchors keep their fraction of it
// and sizes stay, so what fits the reference screen fits every window.
class WidgetRect : public Component {
public:
    static constexpr bool kOnScreen = true;
    Vec2 anchor{0.5f, 0.5f};  // the centre, as a fraction of the screen
    Vec2 size{200, 60};       // UI units
    Vec2 offset;              // UI units, added to the anchored centre
    Vec2 stretch;             // on an axis where this is above 0, the size is that fraction of the screen
};

}  // namespace gold
