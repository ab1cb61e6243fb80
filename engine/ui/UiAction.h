#pragma once
// What a button made by the engine itself runs (the window's own panels): a button bound to its
// object's `UiAction` and the operation "run" is pressed like any scene's button.
#include <functional>

#include "platform/SceneObject.h"

namespace gold {

class UiAction : public Component {
public:
    std::function<void()> action;
    void run() {
        if (action) action();
    }
};

}  // namespace gold
