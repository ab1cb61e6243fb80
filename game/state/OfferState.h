#pragma once
// The coin offer's class-level state (game/core/Statics.h), which the heroes read too.
#include "game/core/Statics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

struct GetMoreCoinsClassStatics : PlainStatics<GetMoreCoinsClassStatics> {
    bool novideoads = false;
    Ref<PictureWidget> btgetcoinsOn, btgetcoinsOff;
};

}  // namespace gold
