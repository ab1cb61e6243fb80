#pragma once
#include <string>

#include "game/core/Statics.h"
#include "platform/Script.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct AdsDataStatics : PlainStatics<AdsDataStatics> {
    std::string idApp, idInterstitial, idRewardv, idRewardvgift;
};

// Holds the fetched ad identifiers; its fields are game state (AdsDataStatics).
class AdsData : public Script {};

}  // namespace gold
