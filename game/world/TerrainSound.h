#pragma once
#include "game/core/Statics.h"
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

struct TerrainSoundStatics : PlainStatics<TerrainSoundStatics> {
    Ref<AudioSource> audio;
    AudioClip audioClip;  // nothing sets it
};

// Hands its object's audio source to whoever plays the terrain sound.
class TerrainSound : public Script {
public:
    void start() override;
    void playsound1();
};

}  // namespace gold
