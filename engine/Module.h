#pragma once
// An engine module plugs into the frame at fixed points (physics, ad networks, web requests,
// desktop window and audio). Game code never sees modules.
#include "platform/SceneObject.h"

namespace gold {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Delivery step: poll async work and post its events (before the events are delivered).
    virtual void poll() {}
    // One fixed physics step of `dt` seconds, after the scripts' physics-step callbacks.
    virtual void physicsStep(float /*dt*/) {}
    // After the after-update step of the scripts.
    virtual void afterUpdate() {}
    virtual void render() {}
    // An object is about to go (its components are still attached).
    virtual void onObjectDestroying(SceneObject&) {}
    virtual void onSceneLoaded() {}
    // The window asked to close, or the module wants the run to stop.
    virtual bool wantsQuit() const { return false; }
};

}  // namespace gold
