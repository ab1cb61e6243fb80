#pragma once
// Collects the three coloured bottles: each sets the bottle count to its rank, dances, moves the
// bottle icon on and reveals a level-two door.
#include "game/core/Statics.h"
#include "platform/Widgets.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

class Collider;

// Class-level state, kept for the process (game/core/Statics.h). A fresh process holds three
// bottles until a run starts.
struct EarnBottlesStatics : PlainStatics<EarnBottlesStatics> {
    int bottle = 3;
    Ref<PictureWidget> bottles0, bottles1, bottles2, bottles3;
    int score = 0;            // never assigned
    Ref<TextWidget> counter;  // not used
    Ref<Collider> other1;     // not used
};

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
