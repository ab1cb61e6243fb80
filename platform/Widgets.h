#pragma once
// User-interface widgets. Canvases are plain objects; a widget's object being active shows it.
#include <string>

#include "platform/SceneObject.h"

namespace gold {

class TextWidget : public Component {
public:
    std::string text;
    Color color;
    int fontSize = 24;
};

// A picture; the game shows or hides it through its enabled flag.
class PictureWidget : public Component {
public:
    std::string image;
    Color color;
};

// A pressable button bound by the scene to a public operation of a script, by name.
class Button : public Component {
public:
    std::string targetObject;  // object carrying the script; empty: this button's own object
    std::string targetScript;  // script class name
    std::string operation;
    bool interactable = true;
    std::string label;

    // Runs the bound operation; false when the target is missing or the button can't be pressed.
    bool press();
};

// Screen-space layout of a widget, for the desktop renderer and for hit tests.
class WidgetRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // fraction of the screen
    Vec2 size{200, 60};       // pixels at 1280x720
    Vec2 offset;
};

}  // namespace gold
