#pragma once
// What must hold while a level plays, whatever the inputs: the hero's controls are there when
// nothing else is up, he never falls out of the world, and a scene starts the same on every visit.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/monkey/MonkeyChecks.h"

namespace gold {

class Engine;

class LevelChecks {
public:
    // After each frame.
    std::optional<Broken> check(Engine& engine);
    // After a relaunch; what the scenes looked like at their first visit stays.
    void reset() { sceneId_ = 0; }

private:
    std::optional<Broken> onVisit(Engine& engine);
    std::uint32_t sceneId_ = 0;
    std::optional<float> lowestGround_;
    std::map<std::string, std::vector<std::string>> firstVisit_;  // scene: its active world objects
};

// How far the hero may fall below the lowest ground of the level (the hero's own rule brings him
// back 5 m below where he last stood).
constexpr float kFallMargin = 8.0f;

}  // namespace gold
