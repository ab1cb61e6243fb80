#pragma once
// A level's own physics tuning: while its object is in the scene, the world steps with these
// solver passes, sleep speeds and time and bounds padding instead of the settings'.
#include "engine/physics/BulletSetup.h"
#include "platform/SceneObject.h"

namespace gold {

class WorldPhysics : public Component {
public:
    PhysicsTuning tuning;  // starts as the settings have it
    void onAttached() override;
    void onDetaching() override;
};

}  // namespace gold
