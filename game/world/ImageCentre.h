#pragma once
#include "game/core/Statics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

struct ImageCentreStatics : PlainStatics<ImageCentreStatics> {
    Ref<PictureWidget> imglost;  // nothing sets it
};

// Shows the centre picture at scene start, and can show or hide it after a while.
class ImageCentre : public Script {
public:
    void start() override;
    // Class-level sequences: they run on the object of whoever starts them.
    static Sequence DisplayImage();
    static Sequence HideImage();
};

}  // namespace gold
