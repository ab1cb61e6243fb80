// Per-frame cost of the figures: the hero and the sage as they stand in a level, walking and
// playing a state, against the same frame with no figure.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "engine/animation/install_animation.h"
#include "game/GameRegistry.h"
#include "platform/Animator.h"
#include "platform/World.h"

namespace gold {
namespace {

// Builds the scene as JSON text, with even figures the hero and odd ones the sage: two give F0 as
// hero and F1 as sage, none an empty object list. The first step is taken here, outside the
// measured loop.
std::unique_ptr<Engine> level(int figures) {
    auto e = std::make_unique<Engine>(EngineConfig{}, &registerGame);
    installAnimation(*e);
    std::string objects;
    for (int i = 0; i < figures; ++i) {
        if (i) objects += ",";
        objects.append(R"({"name": "F)").append(std::to_string(i));
        objects.append(R"(", "components": [{"type": "Animator", "figure": ")").append(i % 2 ? "sage" : "hero");
        objects.append(R"(", "states": ["Punch", "Yelling"]}]})");
    }
    e->loadFromText("{\"objects\": [" + objects + "]}", "bench.json", "Bench");
    e->step();
    return e;
}

// Looks the animators up by name before timing starts, so the search is not part of the frame
// cost.
void BM_FrameWithFigures(benchmark::State& state) {
    auto e = level(static_cast<int>(state.range(0)));
    std::vector<Animator*> anims;
    for (int i = 0; i < state.range(0); ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'F');
        anims.push_back(world::findAny(name)->get<Animator>());
    }
    int frame = 0;
    for (auto _ : state) {
        for (auto* a : anims) {
            // Forward changes every 60 frames: 0.5 for frames 0 to 59, 1 for 60 to 119, then 0.5
            // again. States are played on frames 0, 90, 180 and so on.
            a->setFloat("Forward", 0.5f + 0.5f * static_cast<float>((frame / 60) % 2));
            if (frame % 90 == 0) a->play(a->figure == "hero" ? "Punch" : "Yelling");
        }
        e->step();
        ++frame;
    }
    state.SetLabel(std::to_string(state.range(0)) + " figures walking and playing states");
}
// The run with 0 figures is the bare frame the others are compared with.
BENCHMARK(BM_FrameWithFigures)->Arg(0)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gold
