#pragma once
// The main camera: the first active object tagged "MainCamera" that carries a Camera.
#include "platform/SceneObject.h"

namespace gold {

// Null when the scene has none; its transform gives the forward and right vectors.
SceneObject* mainCamera();

}  // namespace gold
