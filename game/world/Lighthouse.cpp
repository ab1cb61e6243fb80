/*
 * The turn is scaled by the frame's time, so its speed does not depend on the frame rate.
 */
#include "game/world/Lighthouse.h"

#include "platform/Time.h"

namespace gold {

void Lighthouse::onCreate() { tr = &transform(); }

void Lighthouse::afterUpdate() {
    if (tr) tr->rotateLocal(Vec3::up(), 40 * gameTime().deltaTime());
}

}  // namespace gold
