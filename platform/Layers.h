#pragma once
// Layers by name: what a scene file and the scripts call layers 0 to 31, and masks of them.
#include <cstdint>
#include <string>
#include <vector>

namespace gold {

// A set of layers, as a ray cast or a ground probe takes it; a scene gives it as a list of names.
struct LayerMask {
    std::uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

namespace layers {

// The project's named layers: 0 "Default", 5 "UI", 8 "Particle" (shatter pieces), 9 "Ground".
// -1 for a name no layer has.
int byName(const std::string& name);
// "" for an unnamed layer.
std::string name(int layer);
// Names a layer (0 to 31); throws std::invalid_argument for a layer out of range, or for a
// name another layer already has.
void setName(int layer, const std::string& name);
// Throws std::invalid_argument naming the first unknown layer.
LayerMask mask(const std::vector<std::string>& names);

}  // namespace layers
}  // namespace gold
