#include "tests/flow/FlowEngine.h"

#include <fstream>

#include "game/GameRegistry.h"
#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "platform/Registry.h"
#include "platform/Script.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {
void installPhysics(Engine& engine);
void installDeviceServices(Engine& engine);
}  // namespace gold

namespace gold::test {

namespace {
// Hides another object at its scene start, as a level hero hides its canvases.
class HideAtStart : public Script {
public:
    ObjectRef other;
    void start() override { other.setActive(false); }
};

void registerFlowTestGame(Registry& r) {
    registerGame(r);
    r.add<HideAtStart>("HideAtStart").field("other", &HideAtStart::other);
}
}  // namespace

FlowEngine::FlowEngine(const std::string& settingsToml) {
    resetGameState();
    clearDeviceOverrides();
    EngineConfig c;
    c.gameSettings = gameSettingsText();
    c.scenesDir = testScenesDir();
    c.logSinks.push_back(capture);
    if (!settingsToml.empty()) {
        c.settingsFile = settingsDir.path / "settings.toml";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine is built from the config that names it.
        std::ofstream(c.settingsFile) << settingsToml;
    }
    engine = std::make_unique<Engine>(std::move(c), &registerFlowTestGame);
    installPhysics(*engine);
    installDeviceServices(*engine);
    for (const char* scene : {names::kStartScene, names::kDescScene, names::kLevel1Splash, names::kLevel1,
                              names::kLoadingScene, names::kLevel2Splash, names::kLevel2})
        standIn(scene);
}

FlowEngine::~FlowEngine() {
    // The engine goes first, so that anything its teardown leaves in the game's state is cleared
    // by the reset after it.
    engine.reset();
    resetGameState();
}

void FlowEngine::standIn(const std::string& name, const std::string& file) { engine->setStandIn(name, file); }

void FlowEngine::enter(const std::string& name) {
    engine->load(name);
    frames(1);
}

bool FlowEngine::press(const std::string& object) {
    auto b = world::find(object).get<Button>();
    return b && b->press();
}

void FlowEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
}

}  // namespace gold::test
