/*
 * Polls the steering axes each frame and spaces step sounds by a fixed delay. The update sets
 * isMoving, OnFootStrike decides whether a step is due, GetAudio picks a clip by the ground's tag,
 * and WaitForFootSteps holds the step flag down until the next one may come.
 */
#include "game/world/FootStepSound.h"

#include <cctype>

#include "platform/CharacterMotor.h"
#include "platform/InputLayer.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace gold {

namespace {

std::string lowerCase(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char value other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr float kProbeLength = 1e5f;  // as good as unlimited

}  // namespace

void FootStepSound::start() {
    myTransform = &transform();
    step = true;
}

void FootStepSound::update() {
    isMoving = inputLayer().axis("Horizontal") != 0 || inputLayer().axis("Vertical") != 0;
    OnFootStrike();
}

void FootStepSound::OnFootStrike() {
    // Standing still clears the flag, so the next walk opens with a silent delay again.
    if (!isMoving) inicialDelay = false;
    auto* motor = object().get<CharacterMotor>();
    if (!motor || !motor->isGrounded() || !isMoving || !step) return;
    if (inicialDelay) {
        AudioClip clip = GetAudio();
        auto* own = object().get<AudioSource>();
        if (AudioSource* out = footAudioSource.get(); out && own) out->playOneShot(clip, own->volume);
        startSequence(WaitForFootSteps(audioStepDelayRun));
    } else {
        // The first pass of a walk only waits: at 0.25 the first sound comes about a quarter of a
        // second after setting off.
        startSequence(WaitForFootSteps(audioStepDelayRun));
        inicialDelay = true;
    }
}

AudioClip FootStepSound::GetAudio() {
    RayHit hit;
    // The hero's own collider is not ground.
    if (myTransform &&
        physics::raycastDown(myTransform->position() + Vec3{0, 0.5f, 0}, kProbeLength, hitLayer.bits, &hit, &object()) &&
        hit.object)
        cTag = lowerCase(hit.object->tag());
    // Concrete is the fallback for an unknown tag and for an empty one.
    const std::vector<AudioClip>* list = &concreteSteps;
    if (cTag == "wood") list = &woodSteps;
    else if (cTag == "metal") list = &metalSteps;
    else if (cTag == "dirt" || cTag == "sand") list = &sandSteps;
    if (list->empty()) return {};
    // The integer range must leave out its upper end, the list size, for the index to stay inside.
    return (*list)[static_cast<std::size_t>(rng().range(0, static_cast<int>(list->size())))];
}

Sequence FootStepSound::WaitForFootSteps(float delay) {
    // While this is down OnFootStrike returns early, so no second wait overlaps this one.
    step = false;
    co_await wait(delay);
    step = true;
}

}  // namespace gold
