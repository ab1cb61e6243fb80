#pragma once
// The HUD's map: on the widget it rides on, the ground and walls around the hero from above
// (north up), the hero's place and heading, and the doors and bottles still standing. Drawn by
// the window from the level's own colliders; `engine/ui/MinimapView.h` says what it shows.
#include "platform/SceneObject.h"

namespace gold {

class Minimap : public Component {
public:
    static constexpr bool kOnScreen = true;
    float reach = 30;  // metres from the hero to the map's edge
};

}  // namespace gold
