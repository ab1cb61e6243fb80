// A mesh file: read whole into a mesh that holds together, or refused with a message naming the
// file and the key, never a crash.
#include <string>

#include "engine/MeshAssets.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        gold::MeshAsset a = gold::parseMeshAsset(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        // What was taken is usable: every index points at a vertex, one material per sub-mesh.
        if (a.materials.size() != a.mesh->subMeshCount()) __builtin_trap();
        (void)a.mesh->trianglePoints();
        (void)a.mesh->bounds();
    } catch (const gold::MeshAssetError&) {
    }
    return 0;
}
