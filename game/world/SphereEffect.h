#pragma once
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

// Clacks when a sphere hits its object.
class SphereEffect : public Script {
public:
    Ref<AudioSource> audio;

    void start() override;
    void onContactBegin(const Contact& other) override;
};

}  // namespace gold
