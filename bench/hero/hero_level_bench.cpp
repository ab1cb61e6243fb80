// A frame of a level-like scene: both heroes polling with their HUD, pick-up and clock scripts,
// 300 coins as trigger volumes under physics. The second case holds the coin offer's no-video
// flag, so each hero starts one 6-second message sequence a frame and about 360 wait at once.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/physics/install_physics.h"
#include "engine/services/install_services.h"
#include "game/GameRegistry.h"
#include "game/ads/GetMoreCoinsClass.h"
#include "game/core/GameState.h"
#include "platform/Sequence.h"

using namespace gold;

namespace {

constexpr int kCoins = 300;

// Returns one JSON object with no comma around it; the caller adds the separators. The name and
// script go into the text unescaped, so neither may hold a quote or a backslash.
std::string hero(const char* name, const char* script, float x) {
    return std::string(R"({"name": ")") + name + R"(", "tag": "player", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "Renderer", "mesh": "capsule"},
            {"type": "RigidBody", "isKinematic": true}, {"type": "CapsuleCollider", "center": [0, 1, 0]},
            {"type": "Animator", "states": ["Punch", "Kick"]}, {"type": "AudioSource"},
            {"type": ")" + script + R"("}, {"type": "EarnCoin"}, {"type": "EarnBottles"}]})";
}

// Ground comes first without a comma and every later object brings its own leading one, which
// keeps the list valid JSON when objects are added or dropped after it.
std::string levelScene() {
    std::string objects = R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [200, 1, 200],
                              "components": [{"type": "BoxCollider"}]})";
    objects += "," + hero("HeroOne", "scriptTest", -5) + "," + hero("HeroTwo", "scriptTest2", 5);
    for (const char* text : {"romboCount", "MessageAlarm", "coinCount"})
        objects += std::string(R"(, {"name": ")") + text + R"(", "components": [{"type": "TextWidget"}]})";
    for (const char* picture : {"messagecentre", "messagecentre1", "messagecentre2", "messagecentre3",
                                "messagecentre4", "Bottles0", "Bottles1", "Bottles2", "Bottles3"})
        objects += std::string(R"(, {"name": ")") + picture + R"(", "components": [{"type": "PictureWidget"}]})";
    objects += R"(, {"name": "Clock", "components": [{"type": "TextWidget"}, {"type": "timeCount", "gametimertext": "Clock"}]})";
    objects += R"(, {"name": "CanvasInitial", "tag": "canvasinitial"}, {"name": "Minimap", "tag": "minimap"})";
    objects += R"(, {"name": "Sphere1", "tag": "sphere", "position": [0, 1, 30],
                     "components": [{"type": "RigidBody"}, {"type": "SphereCollider"}]})";
    for (int i = 0; i < kCoins; ++i) {
        // Rows of 20, 4 units apart: x runs from -38 to 38 and z from 10 to 66. Coin 45 is in
        // column 5 of row 2, so it stands at x = -18, z = 18. The division i / 20 must stay in
        // integers, or the rows would slant.
        const float x = static_cast<float>(i % 20) * 4 - 38, z = static_cast<float>(i / 20) * 4 + 10;
        objects += R"(, {"name": "Coin)" + std::to_string(i) + R"(", "tag": "coin", "position": [)" + std::to_string(x) +
                   ", 1, " + std::to_string(z) + R"(], "components": [{"type": "SphereCollider", "isTrigger": true}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

void BM_HeroLevelFrame(benchmark::State& state) {
    const bool holdNoVideo = state.range(0) != 0;
    // Statics outlive an engine, and both cases run in one process, so the game state is reset
    // before the engine is made and again after the block has destroyed it.
    resetGameState();
    {
        Engine e(EngineConfig{}, &registerGame);
        installPhysics(e);
        installDeviceServices(e);
        e.loadFromText(levelScene(), "bench.json", "HeroLevel");
        e.runPendingStarts();
        auto& noVideo = statics<GetMoreCoinsClassStatics>().novideoads;
        // Six seconds first, so the pile of waiting sequences is full before timing starts.
        for (int i = 0; i < 360; ++i) {
            // Written before each step, here and in the timed loop, so every frame begins with the
            // case's value even if the frame before changed it.
            noVideo = holdNoVideo;
            e.step();
        }
        for (auto _ : state) {
            noVideo = holdNoVideo;
            e.step();
        }
        // Read inside the block, while the engine still lives, after the last timed frame.
        state.counters["waiting sequences"] = static_cast<double>(runningSequenceCount());
    }
    resetGameState();
    state.SetLabel(holdNoVideo ? "no-video flag held" : "no-video flag off");
}
// Each repetition calls the function anew, warm-up frames included.
BENCHMARK(BM_HeroLevelFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
