#pragma once
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

// Bursts when tapped: drops its replacement, then flies apart as one physics piece per triangle
// of its mesh and disappears.
class TriangleExplosion : public Script {
public:
    TemplateRef DestroyBarrel;

    void onTapped() override;
    // Cuts the object's mesh into pieces, hides the object, and removes it a second later
    // when `destroy` is set.
    Sequence SplitMesh(bool destroy);
};

}  // namespace gold
