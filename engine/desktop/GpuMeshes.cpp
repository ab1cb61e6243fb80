#include "engine/desktop/GpuMeshes.h"

#include <epoxy/gl.h>

#include <cmath>

namespace gold {

GpuMeshes::~GpuMeshes() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
}

void GpuMeshes::forget(const void* key) {
    auto it = meshes_.find(key);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

void GpuMeshes::upload(GpuMesh& m, const MeshData& d) {
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    std::vector<float> v;
    v.reserve(d.positions.size() * 6);
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
        Vec3 p = d.positions[i];
        Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3{0, 1, 0};
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // One winding for every triangle (counter-clockwise about its normal in world axes), so
    // back faces can be culled whatever order the source used.
    std::vector<std::uint32_t> idx = d.indices;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= d.positions.size() || idx[t + 1] >= d.positions.size() || idx[t + 2] >= d.positions.size()) continue;
        Vec3 a = d.positions[idx[t]], b = d.positions[idx[t + 1]], c = d.positions[idx[t + 2]];
        Vec3 n = idx[t] < d.normals.size() ? d.normals[idx[t]] + d.normals[idx[t + 1]] + d.normals[idx[t + 2]] : Vec3{};
        if ((b - a).cross(c - a).dot(n) < 0) std::swap(idx[t + 1], idx[t + 2]);
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    // Per instance: a model matrix (four columns) and a colour, 20 floats.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float), reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + i, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(idx.size());
}

}  // namespace gold
