#pragma once
// Meshes as plain data, shared by the renderer and physics: vertices (position, normal, texture
// coordinate), one or more sub-meshes of triangle indices, and bounds. Built-in primitives are
// made by name with their sizes; a scene gives an object its shape through a MeshHolder and its
// look through a Renderer with one material per sub-mesh.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace gold {

// An axis-aligned box in the mesh's own axes; an empty mesh has a box of size 0 at the origin.
struct Bounds {
    Vec3 min, max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Mesh {
public:
    std::string name;  // for logs and the renderer's caches; not unique

    // Vertex attributes. Normals and texture coordinates are either empty or one per position.
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    std::size_t vertexCount() const { return positions_.size(); }

    // Replaces all vertices (and drops the sub-meshes, whose indices would point into the old
    // ones). Throws std::invalid_argument when normals or uvs are neither empty nor one per
    // position.
    void setVertices(std::vector<Vec3> positions, std::vector<Vec3> normals = {}, std::vector<Vec2> uvs = {});

    // Three indices per triangle. Throws std::invalid_argument for a count that is not a
    // multiple of 3 or an index past the vertices.
    std::size_t subMeshCount() const { return subMeshes_.size(); }
    const std::vector<std::uint32_t>& triangles(std::size_t subMesh) const;  // empty past the count
    void setTriangles(std::size_t subMesh, std::vector<std::uint32_t> indices);  // grows the count as needed
    void setSubMeshCount(std::size_t count);
    std::size_t triangleCount() const;  // over all sub-meshes

    Bounds bounds() const { return bounds_; }
    // Smooth normals from the triangles (area-weighted).
    void recalculateNormals();

    // Bumped on every change, so a renderer can tell when to upload again.
    std::uint64_t version() const { return version_; }

    // Every triangle's three corners, in the mesh's axes (what a mesh collider is built from).
    std::vector<Vec3> trianglePoints() const;

private:
    void changed();
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

// The sizes of a built-in primitive. Each primitive reads the sizes it needs:
// box: `size` (edge lengths); plane: `size.x` by `size.z`, facing up; sphere: `radius`;
// capsule and cylinder: `radius` and `height` (total, along y; a capsule is never shorter than
// twice its radius). `segments` and `rings` set how finely round shapes are cut.
struct PrimitiveSize {
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    int segments = 24;
    int rings = 12;
};

namespace meshes {

// "box" (also "cube"), "sphere", "capsule", "cylinder", "plane".
bool isPrimitive(const std::string& name);
const std::vector<std::string>& primitiveNames();
// The default sizes of each primitive: a unit box and sphere of diameter 1, capsule and cylinder
// of radius 0.5 and height 2, a plane of 10 by 10.
PrimitiveSize defaultSize(const std::string& name);
// Centred on the origin (the plane at y = 0), one sub-mesh, outward normals, texture
// coordinates from 0 to 1 over each face or around each round shape. Throws
// std::invalid_argument for an unknown name, or for a negative or non-finite size.
std::shared_ptr<Mesh> primitive(const std::string& name, const PrimitiveSize& size);
inline std::shared_ptr<Mesh> primitive(const std::string& name) { return primitive(name, defaultSize(name)); }
// What `primitive` makes, worked out without building it: the vertices exactly, the triangles
// at most (collapsed ones at the poles are left out). Zeros for an unknown name.
struct PrimitiveCounts {
    std::size_t vertices = 0, triangles = 0;
};
PrimitiveCounts primitiveCounts(const std::string& name, int segments, int rings);

}  // namespace meshes

// The shape an object shows (and that a box or mesh collider may be fitted to). A scene gives
// a primitive by name with its sizes; code may set any mesh. Meshes may be shared.
class MeshHolder final : public Component {
public:
    MeshHolder();
    ~MeshHolder() override;
    // The mesh, built from the primitive settings on first use after they change; null when
    // none is set.
    std::shared_ptr<Mesh> mesh() const;
    // `asset` names the mesh file it was copied from, whose colours a renderer without materials
    // draws it in.
    void setMesh(std::shared_ptr<Mesh> mesh, std::string asset = {});
    const std::string& asset() const { return asset_; }

    // Scene settings: a primitive name ("" for none) and its sizes.
    const std::string& primitive() const { return primitive_; }
    void setPrimitive(const std::string& name);  // throws std::invalid_argument for an unknown name
    // The sizes in use: those set, else the primitive's defaults.
    PrimitiveSize primitiveSize() const;
    void setPrimitiveSize(const PrimitiveSize& size);

private:
    std::string primitive_;
    std::string asset_;
    PrimitiveSize size_;
    bool sizeSet_ = false;
    mutable std::shared_ptr<Mesh> mesh_;
    mutable bool dirty_ = false;
};

struct Material {
    Color color;
    std::string texture;  // a picture asset by name; empty: plain colour
    // Metres per repeat of the texture laid over the world (tops by x and z, sides by the
    // horizontal run and y), so a stretched ground keeps its grain; 0: the mesh's coordinates.
    float tile = 0;
    friend bool operator==(const Material&, const Material&) = default;
};

// Draws the object: the MeshHolder's mesh when the object has one, else the primitive named by
// `mesh` at its default size. Sub-mesh i is drawn with material i; a disabled renderer draws
// nothing.
class Renderer final : public Component {
public:
    std::string mesh = "cube";        // a primitive name, a mesh file, or "none"; used only without a MeshHolder
    Color color;                      // every sub-mesh's colour while `materials` is empty
    std::vector<Material> materials;  // one per sub-mesh

    // Material i; past the end of the list the last one, and with an empty list `color`.
    Material material(std::size_t subMesh) const;
    // What it draws; null when there is nothing to draw (no holder mesh, an unknown name).
    std::shared_ptr<const Mesh> resolvedMesh() const;
};

}  // namespace gold
