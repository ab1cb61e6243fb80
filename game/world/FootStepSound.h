#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Layers.h"
#include "platform/Script.h"

namespace gold {

// Step sounds while the hero is steered on the ground, chosen by the tag of the ground below.
class FootStepSound : public Script {
public:
    Ref<AudioSource> footAudioSource;
    std::vector<AudioClip> woodSteps, metalSteps, concreteSteps, sandSteps;
    LayerMask hitLayer;

    Transform* myTransform = nullptr;
    std::string cTag;  // lower case; kept while the probe finds no ground
    bool step = true;
    bool inicialDelay = false;
    bool isMoving = false;
    float audioStepDelayRun = 0.25f;

    void start() override;
    void update() override;
    void OnFootStrike();
    AudioClip GetAudio();

private:
    Sequence WaitForFootSteps(float delay);
};

}  // namespace gold
