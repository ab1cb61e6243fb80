#pragma once
// Events raised by asynchronous services, delivered on the main thread between frames.
#include <functional>

#include "platform/SceneObject.h"

namespace gold {

// Queues a call for the next delivery step of the frame. It is dropped when the owner object is
// gone by then (a handler of a destroyed script is never called). Safe to call from any thread.
void postEvent(ObjectRef owner, std::function<void()> call);
// Same, with no owner: always delivered.
void postEvent(std::function<void()> call);

}  // namespace gold
