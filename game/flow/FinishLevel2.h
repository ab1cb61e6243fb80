#pragma once
#include "game/state/FlowState.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// The level-two finish zone and the game's ending. Entering it marks the level as done (the hero
// then plays its finish animation and sound); when those are over the win canvas comes up with
// the coin score and time stops. The canvas's button is bound in the scene to the pause menu's
// return to the start screen, which resets the run.
class FinishLevel2 : public Script {
public:
    Ref<RigidBody> _targetRigidbody;
    ObjectRef winCanvas;
    Ref<TextWidget> winScore;
    // The hero's finish sequences take 3.3 s and start a frame after the zone is entered; the
    // canvas stops time, so it comes once their sound has begun.
    float winDelay = 3.5f;

    void start() override;
    void onTriggerEnter(const Contact& other) override;
    Sequence showWin();

private:
    bool finished_ = false;
    ObjectRef playCanvas_;
};

}  // namespace gold
