#pragma once
// Meshes on the GPU: one vertex array per mesh (positions and normals, then per-instance model
// matrices and colours from a shared buffer), built on first use and kept for the run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
};

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::uint64_t version = 0;
};

class GpuMeshes {
public:
    explicit GpuMeshes(unsigned instanceBuffer) : instanceBuffer_(instanceBuffer) {}
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The mesh under `key`, (re)uploaded from `make()` when it is new or its version moved.
    template <class Make>
    const GpuMesh& get(const void* key, std::uint64_t version, Make&& make) {
        auto it = meshes_.find(key);
        if (it != meshes_.end() && it->second.version == version) return it->second;
        GpuMesh& m = meshes_[key];
        upload(m, make());
        m.version = version;
        return m;
    }
    // Drops meshes whose keys are gone (meshes destroyed with their scene).
    void forget(const void* key);
    std::size_t count() const { return meshes_.size(); }

private:
    void upload(GpuMesh& m, const MeshData& data);
    unsigned instanceBuffer_;
    std::map<const void*, GpuMesh> meshes_;
};

// Primitive shapes by name, one unit in size: "cube" (also "box"), "sphere", "capsule",
// "cylinder", "plane".
MeshData primitiveMesh(const std::string& name);

}  // namespace gold
