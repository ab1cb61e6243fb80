#pragma once
#include "platform/Ads.h"

namespace gold {

// The request every placement loads. A player who declined personalised ads (preference "npa"
// holding 1) gets non-personalised ones.
AdRequest AdRequestBuild();

}  // namespace gold
