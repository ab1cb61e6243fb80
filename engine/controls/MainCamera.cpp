/*
 * Finds the first object tagged MainCamera whose Camera is enabled; null when there is none.
 */
#include "platform/MainCamera.h"

#include "platform/Animator.h"
#include "platform/World.h"

namespace gold {

SceneObject* mainCamera() {
    for (ObjectRef o : world::findAllWithTag("MainCamera"))
        if (auto c = o.get<Camera>(); c && c->enabled()) return o.get();
    return nullptr;
}

}  // namespace gold
