#pragma once
// Meshes on the GPU: one vertex array per mesh (positions and normals, then per-instance model
// matrices and colours from a shared buffer), built on first use and again when the mesh changes.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gold {

class Mesh;

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    struct Range {
        int first = 0, count = 0;  // indices of one sub-mesh
    };
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::weak_ptr<const Mesh> source;
};

class GpuMeshes {
public:
    explicit GpuMeshes(unsigned instanceBuffer) : instanceBuffer_(instanceBuffer) {}
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // The GPU copy of the mesh, uploaded when it is new or has changed since.
    const GpuMesh& get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the copies of meshes that no longer exist.
    void collect();
    std::size_t count() const { return meshes_.size(); }

private:
    void upload(GpuMesh& m, const Mesh& mesh);
    void release(GpuMesh& m);
    unsigned instanceBuffer_;
    std::map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace gold
