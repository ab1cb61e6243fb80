/*
 * Turns a mesh's separate position, normal and uv lists into one interleaved, welded vertex buffer
 * plus an index buffer, and keeps the result per mesh address. A lookup goes through get, which
 * calls upload when the stored copy is missing or stale; collect drops entries whose mesh has
 * died. Uploading, freeing and the destructor all call GL, so the context must be current for
 * them. The instance buffer is only borrowed: its id is wired into each vertex array and is not
 * deleted here.
 */
#include "engine/desktop/GpuMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/Mesh.h"

namespace gold {

GpuMeshes::~GpuMeshes() {
    for (auto& [k, m] : meshes_) release(m);
}

// Zeroing the ids matters as well as deleting them: a zero vao is what get and upload take to mean
// that no GL objects exist.
void GpuMeshes::release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

const GpuMesh& GpuMeshes::get(const std::shared_ptr<const Mesh>& mesh) {
    // A first lookup inserts an empty entry, whose zero vao forces the upload. Map nodes do not
    // move on insertion, so a returned reference stays good across later get calls, until collect
    // erases that entry.
    GpuMesh& m = meshes_[mesh.get()];
    // A new mesh may live where a freed one did: the weak pointer tells them apart.
    if (!m.vao || m.version != mesh->version() || m.source.lock() != mesh) {
        upload(m, *mesh);
        m.version = mesh->version();
        m.source = mesh;
    }
    return m;
}

void GpuMeshes::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshes::upload(GpuMesh& m, const Mesh& mesh) {
    // A changed mesh keeps its GL names; only the buffer contents are replaced below.
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    const auto& pos = mesh.positions();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uvs();
    std::vector<float> v;
    v.reserve(pos.size() * 8);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        Vec3 p = pos[i];
        // Missing normals become straight up and missing uvs the default Vec2, so every vertex has
        // its eight floats.
        Vec3 n = i < nrm.size() ? nrm[i] : Vec3{0, 1, 0};
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    // One winding for every triangle (counter-clockwise about its normal in world axes), so
    // back faces can be culled whatever order the source used.
    std::vector<std::uint32_t> idx;
    m.subMeshes.clear();
    for (std::size_t s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.triangles(s);
        // Ranges count indices, not bytes: sub-meshes of 36 and 12 indices give {0, 36} and {36,
        // 12}. Welding rewrites index values but not their number, so the ranges stay right.
        m.subMeshes.push_back({static_cast<int>(idx.size()), static_cast<int>(tri.size())});
        idx.insert(idx.end(), tri.begin(), tri.end());
    }
    if (!nrm.empty())
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            // This must run before the indices are remapped, because pos and nrm are still
            // addressed by source vertex number.
            Vec3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
            Vec3 n = nrm[idx[t]] + nrm[idx[t + 1]] + nrm[idx[t + 2]];
            if ((b - a).cross(c - a).dot(n) < 0) std::swap(idx[t + 1], idx[t + 2]);
        }
    // Flat-shaded meshes repeat each corner per triangle; corners that are the same in every
    // attribute become one vertex, so the rasteriser shades each once.
    std::unordered_map<std::string_view, std::uint32_t> first;
    first.reserve(pos.size());
    std::vector<float> welded;
    welded.reserve(v.size());
    std::vector<std::uint32_t> remap(pos.size());
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // The key is a view of the vertex's bytes inside v, so v must not grow or be replaced
        // while the map is in use. Comparison is by bits: 0.0 and -0.0 stay separate vertices.
        const std::string_view key(reinterpret_cast<const char*>(v.data() + i * 8), 8 * sizeof(float));
        // The next welded number is the count so far: with 24 floats stored, a new vertex becomes
        // number 3.
        auto [it, added] = first.try_emplace(key, static_cast<std::uint32_t>(welded.size() / 8));
        if (added) welded.insert(welded.end(), v.begin() + static_cast<std::ptrdiff_t>(i * 8), v.begin() + static_cast<std::ptrdiff_t>(i * 8 + 8));
        remap[i] = it->second;
    }
    for (auto& i : idx) i = remap[i];
    v = std::move(welded);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));
    // The vertex array remembers the index buffer bound while it is bound, so this has to come
    // before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    // Per instance: a model matrix (four columns) and a colour, 20 floats.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Locations 2 to 6 take four floats each, at byte offsets 0, 16, 32, 48 and 64; a divisor of 1
    // advances them once per instance.
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float), reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
}

}  // namespace gold
