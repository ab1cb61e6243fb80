#include "platform/MainCamera.h"

#include "platform/Animator.h"
#include "platform/World.h"

namespace gold {

SceneObject* mainCamera() {
    for (SceneObject* o : world::findAllWithTag("MainCamera"))
        if (auto* c = o->get<Camera>(); c && c->enabled()) return o;
    return nullptr;
}

}  // namespace gold
