#pragma once
// Idle motion of world objects that needs no script: coins turn, bottles bob. Put it on the
// visual object (a child of the one that carries the collider), so physics never sees it move.
#include "platform/SceneObject.h"

namespace gold {

class Spin : public Component {
public:
    float degreesPerSecond = 90;  // about the object's own vertical axis
    float bobHeight = 0;          // metres up and down around where it started
    float bobSeconds = 2;         // one bob, up and back

    // Advances by `dt` scaled seconds (the animation module calls it after the scripts).
    void advance(float dt);
    void onAttached() override;
    void onDetaching() override;

private:
    bool started_ = false;
    Vec3 rest_;
    float time_ = 0;
};

}  // namespace gold
