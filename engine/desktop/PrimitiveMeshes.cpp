/*
 * Builds the vertex and index lists of the basic shapes from two pieces: flat quads and surfaces
 * turned about the y axis. Both pieces append to the same MeshData and offset their indices by the
 * vertices already there, so a shape can be put together from several calls. Triangle order is not
 * kept consistent here; the normals carry the facing, and GpuMeshes::upload orders the corners by
 * them.
 */
#include <cmath>
#include <tuple>

#include "engine/desktop/GpuMeshes.h"

namespace gold {

namespace {
constexpr float kPi = 3.14159265358979f;

// u and v are half edges from the centre c, so the plane's 5-unit vectors make a 10 by 10 square.
void quad(MeshData& m, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {c - u - v, c + u - v, c + u + v, c - u + v}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y: `ring(i)` gives radius and height of ring i (0..rings).
template <class Ring>
void lathe(MeshData& m, int rings, int segments, Ring ring) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i <= rings; ++i) {
        auto [r, y, nr, ny] = ring(i);
        // One point more than there are segments: the last repeats the first position to close the
        // seam. The sphere thus has 17 rings of 25 points.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            m.positions.push_back({r * std::cos(a), y, r * std::sin(a)});
            m.normals.push_back(Vec3{nr * std::cos(a), ny, nr * std::sin(a)}.normalized());
        }
    }
    auto row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a row is 25 points, so ring 1, segment 2 starts at base + 27 and
            // its neighbour on the next ring is base + 52.
            std::uint32_t a = base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(s);
            m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
}
}  // namespace

// A name not listed falls through to the cube with sides of 1.
MeshData primitiveMesh(const std::string& name) {
    MeshData m;
    if (name == "plane") {
        quad(m, {}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
    } else if (name == "sphere") {
        lathe(m, 16, 24, [](int i) {
            float t = kPi * static_cast<float>(i) / 16.0f - kPi / 2;
            return std::tuple{0.5f * std::cos(t), 0.5f * std::sin(t), std::cos(t), std::sin(t)};
        });
    } else if (name == "capsule") {
        // Two half spheres of radius 0.5 joined by a straight part: height 2 along y.
        lathe(m, 17, 24, [](int i) {
            // Rings 0 to 8 form the lower half and 9 to 17 the upper. Rings 8 and 9 both have t =
            // 0, at heights -0.5 and 0.5, so the strip between them is the straight wall.
            const bool upper = i > 8;
            float t = kPi / 2 * static_cast<float>(upper ? i - 9 : i) / 8.0f - (upper ? 0 : kPi / 2);
            float y = 0.5f * std::sin(t) + (upper ? 0.5f : -0.5f);
            return std::tuple{0.5f * std::cos(t), y, std::cos(t), std::sin(t)};
        });
    } else if (name == "cylinder") {
        lathe(m, 1, 24, [](int i) { return std::tuple{0.5f, i == 0 ? -1.0f : 1.0f, 1.0f, 0.0f}; });
        // The caps have their own vertices, so the rim keeps a hard edge. Since y is 1 or -1, it
        // serves as height and as normal direction.
        for (float y : {-1.0f, 1.0f})
            lathe(m, 1, 24, [y](int i) { return std::tuple{i == 0 ? 0.0f : 0.5f, y, 0.0f, y}; });
    } else {
        quad(m, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0}, {1, 0, 0});
        quad(m, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {-1, 0, 0});
        quad(m, {0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
        quad(m, {0, -0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {0, -1, 0});
        quad(m, {0, 0, 0.5f}, {0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, 1});
        quad(m, {0, 0, -0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    }
    return m;
}

}  // namespace gold
