/*
 * Supplies the engine fixture, the Probe component and the temporary folder used by tests. Probe
 * writes a log line for its lifecycle, contact and operation calls, and the fixture's capture sink
 * collects them, so a test can read the order of events from the log. The engine is built on the
 * test scenes folder, with Probe registered next to the game's own types.
 */
#include "tests/support/TestEngine.h"

#include <random>

#include "engine/physics/install_physics.h"
#include "game/GameRegistry.h"
#include "game/core/GameState.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/World.h"

namespace gold::test {

void Probe::onCreate() { logger().info("create " + label); }
void Probe::start() { logger().info("start " + label); }
void Probe::onDestroyed() { logger().info("destroyed " + label); }
namespace {
// "the trigger sphere" style: what the collider is, by its kind and shape.
std::string describe(const Collider* c) {
    if (!c) return "no collider";
    // Indexed by the collider's shape value, so the order must match that enum. A disabled sphere
    // trigger reads "disabled trigger sphere".
    static const char* shapes[] = {"box", "sphere", "capsule", "mesh"};
    return std::string(c->enabled() ? "" : "disabled ") + (c->isTrigger() ? "trigger " : "solid ") +
           shapes[static_cast<int>(c->shape())];
}
}  // namespace

void Probe::onContactBegin(const Contact& c) {
    logger().info(label + " touches " + c.otherName() + " by its " + describe(c.collider));
}
void Probe::onTriggerEnter(const Contact& c) {
    logger().info(label + " enters " + c.otherName() + " by its " + describe(c.collider));
}
void Probe::Ping() {
    ++pings;
    logger().info("ping " + label);
}
void Probe::HideOther() {
    other.setActive(false);  // nothing when `other` is gone
    logger().info("after hide " + label);
}

std::filesystem::path testScenesDir() { return std::filesystem::path(GOLDROAD_SOURCE_DIR) / "tests" / "scenes"; }

void registerTestGame(Registry& r) {
    registerGame(r);
    // These names are how Probe's fields and operations are known to the registry, so renaming one
    // means changing the scenes that use it.
    r.add<Probe>("Probe").field("label", &Probe::label).field("other", &Probe::other).op("Ping", &Probe::Ping).op("HideOther", &Probe::HideOther);
}

TestEngine::TestEngine(std::filesystem::path dataDir) {
    resetGameState();
    EngineConfig c;
    c.gameSettings = gameSettingsText();
    c.dataDir = std::move(dataDir);
    c.scenesDir = testScenesDir();
    c.logSinks.push_back(capture);
    engine = std::make_unique<Engine>(std::move(c), &registerTestGame);
    installPhysics(*engine);  // scenes of the game carry colliders and bodies
}

TestEngine::~TestEngine() {
    // Destroyed before the reset, so components going down with the engine still find the game
    // state.
    engine.reset();
    resetGameState();
}

void TestEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random numbers make it unlikely that test runs at the same time share a folder.
    path = std::filesystem::temp_directory_path() / ("goldroad-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}
TempDir::~TempDir() {
    // With an error code remove_all reports a failed deletion without throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace gold::test
