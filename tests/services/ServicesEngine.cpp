/*
 * Builds an engine with device services for one test and steps it by frame count or until a
 * condition holds. Game state and device overrides are cleared before the engine exists, so one
 * test's leftovers don't reach the next.
 */
#include "tests/services/ServicesEngine.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/services/install_services.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"

namespace gold::test {

ServicesEngine::ServicesEngine(const std::string& settingsToml, std::filesystem::path dataDir,
                               void (*registerTypes)(Registry&)) {
    resetGameState();
    clearDeviceOverrides();
    EngineConfig c;
    c.gameSettings = gameSettingsText();
    c.dataDir = std::move(dataDir);
    c.logSinks.push_back(capture);
    if (!settingsToml.empty()) {
        c.settingsFile = settingsDir.path / "settings.toml";
        std::ofstream(c.settingsFile) << settingsToml;
    }
    engine = std::make_unique<Engine>(std::move(c), registerTypes ? registerTypes : &registerGame);
    installDeviceServices(*engine);
}

ServicesEngine::~ServicesEngine() {
    // The engine goes first, so the state is reset with no engine of this fixture still using it.
    engine.reset();
    resetGameState();
}

void ServicesEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
}

bool ServicesEngine::stepUntil(const std::function<bool()>& done, double limitSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // Checked before the clock and before a step: a condition that already holds costs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace gold::test
