#pragma once
// Which object of the 3D view is under a pointer: the nearest shown renderer whose mesh's box
// the ray from the main camera through the pointer meets. Taps on the world go to it.
#include "platform/Math.h"

namespace gold {

class Engine;
class SceneObject;

// `p` in UI units on a screen of `screen` UI units; null over empty sky or without a camera.
SceneObject* pickObject(Engine& engine, Vec2 p, Vec2 screen);

}  // namespace gold
