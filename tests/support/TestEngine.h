#pragma once
#include <functional>
// A headless engine for tests: the game's registry and physics plus a few probe scripts, a log
// capture, and scene files from tests/scenes.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/Script.h"

namespace gold::test {

// Records its lifecycle in the log; its operations are callable by name.
class Probe : public Script {
public:
    std::string label = "probe";
    ObjectRef other;
    int updates = 0;
    int physicsSteps = 0;
    int pings = 0;

    void onCreate() override;
    void start() override;
    std::function<void()> onUpdate;  // a test's own step in the update pass
    void update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void physicsStep() override { ++physicsSteps; }
    void onDestroyed() override;
    // Each logs which collider of the other side it heard of.
    void onContactBegin(const Contact& c) override;
    void onTriggerEnter(const Contact& c) override;
    void Ping();
    void HideOther();
};

std::filesystem::path testScenesDir();
void registerTestGame(Registry& r);

struct TestEngine {
    explicit TestEngine(std::filesystem::path dataDir = {});
    ~TestEngine();
    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }
    bool logged(const std::string& text) const { return capture->contains(text); }
    std::size_t count(const std::string& text) const { return capture->count(text); }
    // Steps n frames of 1/60 s.
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> engine;
};

// A fresh folder under the system's temporary folder, removed by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

}  // namespace gold::test
