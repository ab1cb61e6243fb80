// A scene file: built, or refused with a SceneError that leaves the loaded scene as it was.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "engine/Engine.h"
#include "fuzz/FuzzTarget.h"
#include "platform/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<gold::Engine> engine = [] {
        // The whole game's classes and modules: a script that wakes may use any service.
        auto e = gold::makeGameEngine(gold::GameOptions{});
        e->loadFromText(R"({"objects": [{"name": "Before"}]})", "Before.json", "Before");
        return e;
    }();
    try {
        engine->loadFromText(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.json", "Fuzz");
    } catch (const gold::SceneError&) {
        if (engine->current() != "Before" || !gold::world::findAny("Before")) std::abort();  // a refused file changed the scene
        return 0;
    }
    // A scene that loaded goes back to the known one for the next input.
    engine->loadFromText(R"({"objects": [{"name": "Before"}]})", "Before.json", "Before");
    return 0;
}
