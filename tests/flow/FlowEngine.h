#pragma once
// A headless engine with physics, the simulated ad networks and the test scenes, where the small
// Flow and Screen scenes stand in for the game's own, and every other scene of the game is an
// empty one, so a test can tell which scene a screen ended on.
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

struct FlowEngine {
    // `settingsToml` sets how the networks behave ([ads.sim], [ads.fallback_sim]).
    explicit FlowEngine(const std::string& settingsToml = {});
    ~FlowEngine();

    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }
    SimulatedPrimaryAds& primary() { return engine->module<DeviceServices>()->primary(); }
    SimulatedFallbackAds& fallback() { return engine->module<DeviceServices>()->fallback(); }
    // Reads the scene `name` from the test scene `file` (an empty scene when no file is given).
    void standIn(const std::string& name, const std::string& file = "FlowEmpty");
    // Loads the scene now and runs its scene starts.
    void enter(const std::string& name);
    // Presses the button on the active object; false when there is none or it can't be pressed.
    bool press(const std::string& object);
    bool logged(const std::string& text) const { return capture->contains(text); }
    std::size_t count(const std::string& text) const { return capture->count(text); }
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    TempDir settingsDir;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
};

}  // namespace gold::test
