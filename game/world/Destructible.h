#pragma once
// A barrel the player taps: a copy of the intact barrel is left where the tapped object stands,
// the intact one goes and the broken one shows. It pays no coins.
#include "platform/Script.h"

namespace gold {

class Destructible : public Script {
public:
    ObjectRef DestroyBarrel;  // the intact barrel
    ObjectRef BarrelFacture;  // the broken one, found by its tag at scene start

    void start() override;
    void onTapped() override;
};

}  // namespace gold
