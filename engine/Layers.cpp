/*
 * Keeps one program-wide table of 32 layer names, where an empty string marks an unnamed layer.
 * Lookups scan the table, setName refuses a name that another layer has, and mask turns names into
 * bits.
 */
#include "platform/Layers.h"

#include <array>
#include <stdexcept>

namespace gold::layers {

namespace {

std::array<std::string, 32>& table() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[5] = "UI";
        n[8] = "Particle";
        n[9] = "Ground";
        return n;
    }();
    return names;
}

}  // namespace

int byName(const std::string& name) {
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < 32; ++i)
        if (t[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string name(int layer) { return layer >= 0 && layer < 32 ? table()[static_cast<std::size_t>(layer)] : std::string(); }

// An empty name clears the layer: byName gives -1 for it, so the duplicate test passes. Setting a
// layer's own name again is allowed too.
void setName(int layer, const std::string& n) {
    if (layer < 0 || layer > 31) throw std::invalid_argument("layer " + std::to_string(layer) + " is not from 0 to 31");
    int other = byName(n);
    if (other >= 0 && other != layer)
        throw std::invalid_argument("layer name \"" + n + "\" is already layer " + std::to_string(other));
    table()[static_cast<std::size_t>(layer)] = n;
}

LayerMask mask(const std::vector<std::string>& names) {
    LayerMask m;
    for (auto& n : names) {
        int l = byName(n);
        if (l < 0) throw std::invalid_argument("no layer is named \"" + n + "\"");
        // "UI" on layer 5 adds 1u << 5 = 32; the unsigned 1 keeps layer 31 in range.
        m.bits |= 1u << l;
    }
    return m;
}

}  // namespace gold::layers
