#pragma once
// A headless engine with the device services installed, settings given as TOML text and the
// game's own scenes.
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/services/DeviceServices.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

struct ServicesEngine {
    explicit ServicesEngine(const std::string& settingsToml = {}, std::filesystem::path dataDir = {},
                            void (*registerTypes)(Registry&) = nullptr);
    ~ServicesEngine();

    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }
    DeviceServices& services() { return *engine->module<DeviceServices>(); }
    bool logged(const std::string& text) const { return capture->contains(text); }
    std::size_t count(const std::string& text) const { return capture->count(text); }
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Steps frames, pausing a little between them for the network, until `done` holds or
    // `limitSeconds` of real time have passed.
    bool stepUntil(const std::function<bool()>& done, double limitSeconds = 10);

    TempDir settingsDir;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
};

}  // namespace gold::test
