#pragma once
// Coarser stand-ins for a mesh, drawn where it covers little of the picture: a distant coin
// costs a few triangles and still reads as a coin. The renderer picks one per object from the
// share of the view the object fills.
#include <cstddef>
#include <memory>
#include <span>

namespace gold {

class Mesh;
class Renderer;

struct MeshLevel {
    std::shared_ptr<const Mesh> mesh;  // the same sub-meshes (and so materials) as the full mesh
    float below = 0;                   // drawn while the object's share of the view is under this
};

// How much of the view's height an object fills: its bounding radius over half the view's
// height at its distance (1 reaches from the middle to the top). `tanHalfFov`: the tangent of
// half the vertical field of view.
float viewShare(float radius, float distance, float tanHalfFov);

// The level to draw at `share`: 0 for the full mesh, i for levels[i - 1]. Levels run from fine
// to coarse, each with a lower `below`.
std::size_t pickLevel(std::span<const MeshLevel> levels, float share);

// What a renderer draws and its coarser levels: a mesh file's, or those of a round primitive at
// its default size. A mesh holder's mesh has none.
struct DrawnMesh {
    std::shared_ptr<const Mesh> mesh;  // null: nothing to draw
    std::span<const MeshLevel> levels;
    const std::shared_ptr<const Mesh>& at(std::size_t level) const { return level == 0 ? mesh : levels[level - 1].mesh; }
};
DrawnMesh drawnMesh(const Renderer& r);

}  // namespace gold
