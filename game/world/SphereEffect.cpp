/*
 * Looks up the audio source once, at start, and plays it on contact with the sphere tag.
 */
#include "game/world/SphereEffect.h"

#include "game/core/Catalog.h"

namespace gold {

void SphereEffect::start() { audio = object().get<AudioSource>(); }

void SphereEffect::onContactBegin(const Contact& other) {
    if (other.otherTag() != names::kTagSphere) return;
    if (AudioSource* a = audio.get()) a->play();
}

}  // namespace gold
