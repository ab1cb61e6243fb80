#pragma once
// Collects the three coloured bottles: each sets the bottle count to its rank, dances, moves the
// bottle icon on and reveals a level-two door.
#include "game/state/WorldState.h"
#include "platform/Widgets.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

class Collider;

class EarnBottles : public Script {
public:
    Ref<AudioSource> audio;
    AudioClip audioClip1;
    Ref<Animator> anim;

    void start() override;
    void onTriggerEnter(const Contact& other) override;

    static void hidebottle(Collider* collider);
    static int returnscore();
    static void showcoin(Collider* collider);

private:
    void AnimStart(const std::string& genre);
};

}  // namespace gold
