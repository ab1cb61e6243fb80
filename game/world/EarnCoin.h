#pragma once
// Counts the coins the hero picks up and the barrels' pay, keeps the counter text, and grants an
// extra life at set scores.
#include "game/state/WorldState.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

class Collider;
class TextWidget;

class EarnCoin : public Script {
public:
    Ref<AudioSource> audio;
    AudioClip audioClip2, audioClip3, audioClip4, audioClip5;
    Ref<Animator> anim;
    int a = 0;  // score before the last barrel pay
    int b = 0;  // score after it

    void start() override;
    void update() override;
    void onTriggerEnter(const Contact& other) override;
    void onContactBegin(const Contact& other) override;

    Sequence CalculeCoins();
    Sequence EarnBottleCoins();
    Sequence hidecoin1(ObjectRef coin);
    Sequence hidecoin2(ObjectRef coin);
    static int returnscore();
    static void hidecoin(Collider* collider);

private:
    void AnimStart(const std::string& genre);
    void extraLife();
    void play(const AudioClip& clip);
};

}  // namespace gold
