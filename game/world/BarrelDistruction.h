#pragma once
// A barrel that bursts when the hero walks into it; the hit raises the flag the coin counter
// pays 50 coins for.
#include "game/core/Statics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h): one flag for every barrel.
struct BarrelDistructionStatics : PlainStatics<BarrelDistructionStatics> {
    bool touch = false;
};

class BarrelDistruction : public Script {
public:
    ObjectRef DestroyBarrel;  // the intact barrel
    ObjectRef BarrelFacture;  // the broken one

    void start() override;
    void onContactBegin(const Contact& other) override;
    void onContactEnd(const Contact& other) override;
    Sequence hidecoin();
};

}  // namespace gold
