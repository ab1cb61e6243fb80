#pragma once
// The engine module that gives animators with a figure their parts and moves them: each frame
// it advances every figure's clip player by the scaled frame time (so figures stand still while
// the game is paused) and writes the pose into the part objects' local transforms.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Module.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Figure.h"

namespace gold {

class Animator;
class Engine;
class Spin;

class FigureAnimation : public EngineModule {
public:
    FigureAnimation(Engine& engine, std::filesystem::path figuresDir);
    ~FigureAnimation() override;
    // The module of the running engine, if it has one.
    static FigureAnimation* current();

    // Animator hooks.
    void track(Animator& animator);
    void untrack(Animator& animator);
    void played(Animator& animator, const std::string& state);
    // Idle motions, moved in the same step.
    void track(Spin& spin) { spins_.push_back(&spin); }
    void untrack(Spin& spin) { std::erase(spins_, &spin); }

    void afterUpdate() override;

    // What a figure is doing now (tests and tools read it); empty when the animator has no
    // built figure.
    std::string stateOf(const Animator& animator) const;
    const Pose* poseOf(const Animator& animator) const;
    FigureLibrary& library() { return library_; }

private:
    struct Driven;
    Driven* find(const Animator& animator) const;
    bool build(Driven& d);
    void apply(Driven& d);

    Engine& engine_;
    FigureLibrary library_;
    std::vector<std::unique_ptr<Driven>> driven_;
    std::vector<Spin*> spins_;
};

std::filesystem::path defaultFiguresDir();

}  // namespace gold
