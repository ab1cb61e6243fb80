#include "engine/MeshLevels.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/MeshAssets.h"
#include "platform/Mesh.h"
#include "platform/SceneObject.h"

namespace gold {

float viewShare(float radius, float distance, float tanHalfFov) {
    // Inside its own bounds an object fills the view.
    if (distance <= radius) return 1;
    return radius / (distance * std::max(tanHalfFov, 1e-6f));
}

std::size_t pickLevel(std::span<const MeshLevel> levels, float share) {
    std::size_t level = 0;
    while (level < levels.size() && share < levels[level].below) ++level;
    return level;
}

namespace {

struct SharedPrimitive {
    std::shared_ptr<const Mesh> mesh;
    std::vector<MeshLevel> levels;
};

// Round primitives at their default size lose half their segments and rings where they fill
// under a tenth of the view, and a third again under a twentieth: the outline stays within
// about a pixel of the full mesh's.
SharedPrimitive sharedPrimitive(const std::string& name) {
    SharedPrimitive p{meshes::primitive(name), {}};
    if (name == "sphere" || name == "capsule" || name == "cylinder")
        for (auto [segments, rings, below] : {std::tuple{12, 6, 0.12f}, std::tuple{8, 4, 0.05f}}) {
            PrimitiveSize size = meshes::defaultSize(name);
            size.segments = segments;
            size.rings = rings;
            p.levels.push_back({meshes::primitive(name, size), below});
        }
    return p;
}

}  // namespace

DrawnMesh drawnMesh(const Renderer& r) {
    if (auto* holder = r.object().get<MeshHolder>()) return {holder->mesh(), {}};
    if (!meshes::isPrimitive(r.mesh)) {
        const MeshAsset* a = r.mesh == "none" ? nullptr : meshAsset(r.mesh);
        if (!a) return {};
        return {a->mesh, a->levels};
    }
    // Named primitives at their default sizes are the same for every renderer.
    static std::map<std::string, SharedPrimitive> shared;
    auto it = shared.find(r.mesh);
    if (it == shared.end()) it = shared.emplace(r.mesh, sharedPrimitive(r.mesh)).first;
    return {it->second.mesh, it->second.levels};
}

}  // namespace gold
