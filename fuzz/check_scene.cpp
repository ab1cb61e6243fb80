// The level check on a scene file: faults named or "ok", never a crash, a cast out of range or
// memory without bound.
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "app/check/LevelCheck.h"
#include "engine/Engine.h"
#include "fuzz/FuzzTarget.h"
#include "game/core/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gold::resetGameState();
    gold::GameOptions o;
    o.seed = 1;
    auto engine = gold::makeGameEngine(o);
    try {
        engine->loadFromText(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.json", "Fuzz");
    } catch (const gold::SceneError&) {
        return 0;
    }
    try {
        (void)gold::check::checkLoadedScene(*engine, "Fuzz", nullptr);
    } catch (const gold::SceneError&) {
    }
    engine.reset();
    gold::resetGameState();
    return 0;
}
