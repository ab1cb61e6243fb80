#pragma once
#include "platform/Script.h"

namespace gold {

// Holds the fetched ad identifiers; its fields are game state (AdsDataStatics).
class AdsData : public Script {};

}  // namespace gold
