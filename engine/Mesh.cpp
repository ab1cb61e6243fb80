/*
 * Holds triangle meshes, builds the primitive shapes and picks the mesh and material a renderer
 * shows. A shape function fills a Builder, whose finish passes the arrays through the checks of
 * setVertices and setTriangles. MeshHolder keeps either a given mesh or a primitive's name, and
 * builds the primitive when mesh() is next asked for. The calls that alter a Mesh's geometry end
 * in changed(), which renews its version and bounds.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/MeshAssets.h"
#include "engine/MeshLevels.h"
#include "platform/Animator.h"

namespace gold {

namespace {

// triangles() returns a reference, so its empty answer needs a list that outlives the call.
const std::vector<std::uint32_t> kNoTriangles;

}  // namespace

// --- Mesh ------------------------------------------------------------------------------

void Mesh::setVertices(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs) {
    // Both counts are checked before anything is stored, so a refused call leaves the mesh as it
    // was. Empty normals or texture coordinates are allowed.
    if (!normals.empty() && normals.size() != positions.size())
        throw std::invalid_argument("mesh \"" + name + "\": " + std::to_string(normals.size()) + " normals for " +
                                    std::to_string(positions.size()) + " vertices");
    if (!uvs.empty() && uvs.size() != positions.size())
        throw std::invalid_argument("mesh \"" + name + "\": " + std::to_string(uvs.size()) +
                                    " texture coordinates for " + std::to_string(positions.size()) + " vertices");
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    // The old indices may point past the new vertices, so the triangles go too; callers set the
    // vertices first and the triangles after.
    subMeshes_.clear();
    changed();
}

const std::vector<std::uint32_t>& Mesh::triangles(std::size_t subMesh) const {
    return subMesh < subMeshes_.size() ? subMeshes_[subMesh] : kNoTriangles;
}

void Mesh::setTriangles(std::size_t subMesh, std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh \"" + name + "\": sub-mesh " + std::to_string(subMesh) + " has " +
                                    std::to_string(indices.size()) + " indices, not a multiple of 3");
    // recalculateNormals and trianglePoints index positions_ without a check and rely on this one.
    for (std::uint32_t i : indices)
        if (i >= positions_.size())
            throw std::invalid_argument("mesh \"" + name + "\": sub-mesh " + std::to_string(subMesh) + " uses vertex " +
                                        std::to_string(i) + " of " + std::to_string(positions_.size()));
    // Setting sub-mesh 2 of an empty mesh makes three, with 0 and 1 left empty.
    if (subMesh >= subMeshes_.size()) subMeshes_.resize(subMesh + 1);
    subMeshes_[subMesh] = std::move(indices);
    changed();
}

// Shrinking drops the triangles of the last sub-meshes; growing adds empty ones.
void Mesh::setSubMeshCount(std::size_t count) {
    subMeshes_.resize(count);
    changed();
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

// Adds up the face normals at each vertex and normalizes the sums. Triangles that share a vertex
// index are smoothed together, while vertices doubled at an edge or seam keep separate normals.
void Mesh::recalculateNormals() {
    std::vector<Vec3> n(positions_.size());
    for (auto& s : subMeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            Vec3 a = positions_[s[i]], b = positions_[s[i + 1]], c = positions_[s[i + 2]];
            Vec3 face = (b - a).cross(c - a);  // its length weighs by area
            n[s[i]] += face;
            n[s[i + 1]] += face;
            n[s[i + 2]] += face;
        }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    changed();
}

// Writes out three points per triangle, sub-mesh after sub-mesh, so a shared vertex appears once
// for each use.
std::vector<Vec3> Mesh::trianglePoints() const {
    std::vector<Vec3> out;
    out.reserve(triangleCount() * 3);
    for (auto& s : subMeshes_)
        for (std::uint32_t i : s) out.push_back(positions_[i]);
    return out;
}

// Must follow every change of geometry. The bounds cover all vertices, also those no triangle
// uses.
void Mesh::changed() {
    ++version_;
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex, since a box started at zero would always take in the origin.
    Bounds b{positions_[0], positions_[0]};
    for (const Vec3& p : positions_) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    bounds_ = b;
}

// --- primitives --------------------------------------------------------------------------
// Front faces: (b - a) x (c - a) points out of the shape.

namespace {

// Collects the arrays of one shape. Indices count from the start of the whole shape, so several
// parts, such as a cylinder's side and lids, can go into one Builder.
struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // a b c d around the front face.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Both halves keep the turning direction of a b c d, so they face the same way.
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Leaves out triangles that collapsed to a line or a point (at the poles of round shapes).
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Vec3 u = positions[b] - positions[a], v = positions[c] - positions[a];
        // The cross product's length is |u| |v| times the sine of the angle between them, so the
        // test is on the angle and works alike for tiny and huge shapes. With <=, an edge of
        // length zero is caught as well, as both sides are then 0.
        if (u.cross(v).length() <= 1e-5f * u.length() * v.length()) return;
        indices.insert(indices.end(), {a, b, c});
    }
    // Moves the arrays out, so a Builder serves for one mesh. Vertices whose triangles were left
    // out stay in it.
    std::shared_ptr<Mesh> finish(const std::string& name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->setVertices(std::move(positions), std::move(normals), std::move(uvs));
        m->setTriangles(0, std::move(indices));
        return m;
    }
};

// One flat face: centre plus s * u + t * v for s, t in [-1, 1], with u x v along the normal.
void face(Builder& b, Vec3 centre, Vec3 u, Vec3 v) {
    // Each face makes four vertices of its own, so its normal is not shared with its neighbours
    // and box edges stay sharp.
    Vec3 n = u.cross(v).normalized();
    auto corner = [&](float s, float t) { return b.vertex(centre + u * s + v * t, n, {(s + 1) / 2, (t + 1) / 2}); };
    std::uint32_t a = corner(-1, -1), bb = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
    b.quad(a, bb, c, d);
}

std::shared_ptr<Mesh> box(Vec3 size) {
    Builder b;
    Vec3 h = size * 0.5f;
    Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // The order of the two axes sets the side that faces out: y x z points along +x, while z x y
    // points along -x.
    face(b, x, y, z);
    face(b, -x, z, y);
    face(b, y, z, x);
    face(b, -y, x, z);
    face(b, z, x, y);
    face(b, -z, y, x);
    return b.finish("box");
}

std::shared_ptr<Mesh> plane(Vec3 size) {
    Builder b;
    // z x x gives +y, so the plane faces up; its texture's first coordinate runs along z.
    face(b, {}, {0, 0, size.z * 0.5f}, {size.x * 0.5f, 0, 0});
    return b.finish("plane");
}

// Rows of a round shape from top to bottom: each has a height offset, an angle from the top,
// and a texture row. Rows are joined by bands of quads around the y axis.
struct Row {
    float offset;
    float theta;
    float v;
};

// Turns each row into a ring of vertices, then joins neighbouring rings. The normal comes from
// theta alone and the row's offset only moves the ring up or down, which lets a capsule use two
// half spheres. Rows must run from top to bottom, or the faces turn inwards.
void revolve(Builder& b, const std::vector<Row>& rows, float radius, int segments) {
    const auto first = static_cast<std::uint32_t>(b.positions.size());
    // Vertices 0 and segments share a place but have texture coordinates 0 and 1; a single vertex
    // would squeeze the whole texture backwards into the last quad.
    const auto perRow = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for the texture
    for (const Row& r : rows)
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // The poles are exact, so their triangles collapse and are left out.
            float st = r.theta <= 0 || r.theta >= kPi ? 0 : std::sin(r.theta);
            float ct = r.theta <= 0 ? 1 : r.theta >= kPi ? -1 : std::cos(r.theta);
            Vec3 n{st * std::cos(phi), ct, st * std::sin(phi)};
            b.vertex(n * radius + Vec3{0, r.offset, 0}, n, {static_cast<float>(s) / static_cast<float>(segments), r.v});
        }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 8 segments a row has 9 vertices, so from first = 0, row 1 and segment 2 give a
            // = 11, and the vertex below it is 20.
            std::uint32_t a = first + r * perRow + s;
            b.quad(a, a + 1, a + perRow + 1, a + perRow);
        }
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    Builder b;
    std::vector<Row> rows;
    for (int r = 0; r <= rings; ++r) {
        float f = static_cast<float>(r) / static_cast<float>(rings);
        // The last row takes kPi itself, so that revolve sees it as the pole.
        rows.push_back({0, r == rings ? kPi : kPi * f, 1 - f});
    }
    revolve(b, rows, radius, segments);
    return b.finish("sphere");
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int rings) {
    Builder b;
    // The height includes both caps: height 2 and radius 0.5 leave half = 0.5. A height below
    // twice the radius gives a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    const float total = 2 * (half + radius);
    // The rings are split between the caps, and an odd count loses one: 5 rings give 2 for each
    // cap.
    const int cap = std::max(rings / 2, 1);
    std::vector<Row> rows;
    // Top cap down to its equator, then the bottom cap from its equator: the gap is the side.
    for (int r = 0; r <= cap; ++r) {
        float theta = kPi / 2 * static_cast<float>(r) / static_cast<float>(cap);
        float y = half + radius * std::cos(theta);
        // The texture row follows the height, not the angle, so the image is spread evenly from
        // end to end. With height 2 and radius 0.5 the top is at 1 and the upper equator at (0.5 +
        // 0.5 + 0.5) / 2 = 0.75. A capsule of no size has total 0, which must not be divided by.
        rows.push_back({half, theta, total > 0 ? (y + half + radius) / total : 0});
    }
    // Starts at the equator again with the lower offset. Both equator rows have the same normals,
    // so the band between them is the straight side; it collapses and is left out when half is 0.
    for (int r = 0; r <= cap; ++r) {
        float theta = r == cap ? kPi : kPi / 2 + kPi / 2 * static_cast<float>(r) / static_cast<float>(cap);
        float y = -half + radius * std::cos(theta);
        rows.push_back({-half, theta, total > 0 ? (y + half + radius) / total : 0});
    }
    revolve(b, rows, radius, segments);
    return b.finish("capsule");
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
    Builder b;
    const float h = height * 0.5f;
    // Both rows lie at the equator angle, so the side's normals point straight outwards.
    revolve(b, {{h, kPi / 2, 1}, {-h, kPi / 2, 0}}, radius, segments);
    for (float side : {1.0f, -1.0f}) {
        // The lids get vertices of their own, since their normals point up or down and not
        // outwards like those of the side.
        Vec3 n{0, side, 0};
        std::uint32_t centre = b.vertex({0, side * h, 0}, n, {0.5f, 0.5f});
        std::uint32_t rim = centre + 1;
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            b.vertex({radius * std::cos(phi), side * h, radius * std::sin(phi)}, n,
                     {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // The rim runs from x towards z, and x cross z points down, so the top lid needs the
            // reverse order to face up.
            if (side > 0) b.triangle(centre, rim + s + 1, rim + s);
            else b.triangle(centre, rim + s, rim + s + 1);
        }
    }
    return b.finish("cylinder");
}

bool finite(float f) { return std::isfinite(f); }

// Checks every field whatever the shape, so even a box is refused for a negative radius. The
// finite test is needed beside the sign test, because NaN < 0 is false.
void checkSize(const std::string& name, const PrimitiveSize& s) {
    auto bad = [&](const std::string& what) {
        throw std::invalid_argument("primitive \"" + name + "\": " + what);
    };
    if (!finite(s.size.x) || !finite(s.size.y) || !finite(s.size.z) || s.size.x < 0 || s.size.y < 0 || s.size.z < 0)
        bad("size must be finite and not negative");
    if (!finite(s.radius) || s.radius < 0) bad("radius must be finite and not negative");
    if (!finite(s.height) || s.height < 0) bad("height must be finite and not negative");
    if (s.segments < 3 || s.segments > 256) bad("segments must be from 3 to 256");
    if (s.rings < 2 || s.rings > 256) bad("rings must be from 2 to 256");
}

}  // namespace

namespace meshes {

const std::vector<std::string>& primitiveNames() {
    static const std::vector<std::string> names{"box", "cube", "sphere", "capsule", "cylinder", "plane"};
    return names;
}

bool isPrimitive(const std::string& name) {
    auto& n = primitiveNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

PrimitiveSize defaultSize(const std::string& name) {
    PrimitiveSize s;
    if (name == "plane") s.size = {10, 0, 10};
    return s;
}

// Works out the counts without building. Arguments are clamped to the limits of checkSize, where
// primitive() would throw. Triangles that Builder leaves out are counted too: a sphere of 8
// segments and 4 rings gives 45 vertices and 64 triangles, of which the 16 at the poles collapse.
// An unknown name gets the default counts.
PrimitiveCounts primitiveCounts(const std::string& name, int segments, int rings) {
    const std::size_t s = static_cast<std::size_t>(std::clamp(segments, 3, 256));
    const std::size_t r = static_cast<std::size_t>(std::clamp(rings, 2, 256));
    if (name == "box" || name == "cube") return {24, 12};
    if (name == "plane") return {4, 2};
    if (name == "sphere") return {(r + 1) * (s + 1), 2 * r * s};
    if (name == "capsule") {
        const std::size_t cap = std::max<std::size_t>(r / 2, 1);
        // Each cap has cap + 1 rows; the 2 * (cap + 1) rows have 2 * cap + 1 bands between them,
        // the straight side included.
        return {2 * (cap + 1) * (s + 1), 2 * (2 * cap + 1) * s};
    }
    // The side has two rows of s + 1, and each lid a centre and a rim of s + 1. With 8 segments
    // that makes 18 + 20 = 38 vertices and 32 triangles.
    if (name == "cylinder") return {2 * (s + 1) + 2 * (s + 2), 4 * s};
    return {};
}

// Throws for an unknown name or a bad size before building anything.
std::shared_ptr<Mesh> primitive(const std::string& name, const PrimitiveSize& s) {
    if (!isPrimitive(name))
        throw std::invalid_argument("unknown mesh \"" + name + "\" (the built-in ones are box, cube, sphere, capsule, cylinder and plane)");
    checkSize(name, s);
    if (name == "box" || name == "cube") return box(s.size);
    if (name == "plane") return plane(s.size);
    if (name == "sphere") return sphere(s.radius, s.segments, s.rings);
    if (name == "capsule") return capsule(s.radius, std::max(s.height, 2 * s.radius), s.segments, s.rings);
    // The name was checked above, so only "cylinder" is left. A name added to primitiveNames needs
    // its own branch before this line, or it would come out as a cylinder.
    return cylinder(s.radius, s.height, s.segments);
}

}  // namespace meshes

// --- MeshHolder --------------------------------------------------------------------------

namespace {
// Relaxed order is enough, as the count guards no other data.
std::atomic<std::size_t> g_holders{0};
}

MeshHolder::MeshHolder() { g_holders.fetch_add(1, std::memory_order_relaxed); }
MeshHolder::~MeshHolder() { g_holders.fetch_sub(1, std::memory_order_relaxed); }
bool anyMeshHolder() { return g_holders.load(std::memory_order_relaxed) != 0; }

// Builds the primitive only when it is asked for after a change, so setting the name and then the
// size costs one build. An empty name gives no mesh.
std::shared_ptr<Mesh> MeshHolder::mesh() const {
    if (dirty_) {
        dirty_ = false;
        mesh_ = primitive_.empty() ? nullptr : meshes::primitive(primitive_, primitiveSize());
    }
    return mesh_;
}

void MeshHolder::setMesh(std::shared_ptr<Mesh> mesh, std::string asset) {
    mesh_ = std::move(mesh);
    asset_ = std::move(asset);
    // With the name or dirty_ left as it was, the next mesh() could build a primitive over the
    // mesh just given.
    primitive_.clear();
    dirty_ = false;
}

// The name is checked here, but the size only when mesh() builds.
void MeshHolder::setPrimitive(const std::string& name) {
    if (!name.empty() && !meshes::isPrimitive(name)) throw std::invalid_argument("unknown mesh \"" + name + "\"");
    primitive_ = name;
    asset_.clear();
    dirty_ = true;
}

// Until a size is set, the default follows the name, such as 10 by 10 for a plane. A size once set
// stays when the primitive changes.
PrimitiveSize MeshHolder::primitiveSize() const { return sizeSet_ ? size_ : meshes::defaultSize(primitive_); }

void MeshHolder::setPrimitiveSize(const PrimitiveSize& size) {
    size_ = size;
    sizeSet_ = true;
    dirty_ = true;
}

// --- Renderer ------------------------------------------------------------------------------

Material Renderer::material(std::size_t subMesh) const {
    if (subMesh < materials.size()) return materials[subMesh];
    if (!materials.empty()) return materials.back();
    // A mesh asset brings its own colours, the holder's when it has one; the renderer's colour
    // tints them.
    const auto* holder = object().get<MeshHolder>();
    const std::string& drawn = holder && !holder->asset().empty() ? holder->asset() : mesh;
    if (!drawn.empty() && !meshes::isPrimitive(drawn))
        if (const MeshAsset* a = meshAsset(drawn); a && !a->materials.empty()) {
            Material m = a->materials[std::min(subMesh, a->materials.size() - 1)];
            // Multiplied channel by channel, so white changes nothing and 0.5 on 0.5 gives 0.25.
            // It works on a copy, which leaves the shared asset as it is.
            m.color = {m.color.r * color.r, m.color.g * color.g, m.color.b * color.b, m.color.a * color.a};
            return m;
        }
    return Material{color, {}};
}

std::shared_ptr<const Mesh> Renderer::resolvedMesh() const { return drawnMesh(*this).mesh; }

}  // namespace gold
