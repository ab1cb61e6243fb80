/*
 * The source is shared by the whole class, so the last object to start is the one heard.
 */
#include "game/world/TerrainSound.h"

namespace gold {

void TerrainSound::start() { statics<TerrainSoundStatics>().audio = object().get<AudioSource>(); }

void TerrainSound::playsound1() {
    auto& st = statics<TerrainSoundStatics>();
    if (AudioSource* a = st.audio.get()) a->playOneShot(st.audioClip);
}

}  // namespace gold
