/*
 * Turns mesh JSON files into shared Mesh objects with their colours and coarser levels, and keeps
 * the result by name. meshAsset checks the name and asks loadMeshAsset for the file;
 * parseMeshAsset then has parseMesh read the full mesh and each level by the same rules. Bad
 * content throws MeshAssetError with the file and key, which meshAsset catches, logs and remembers
 * as null. The folder, the cache and the generation counter are shared state without a lock, and
 * setMeshAssetsDir changes all three together.
 */
#include "engine/MeshAssets.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/DataFolder.h"
#include "engine/JsonNumbers.h"
#include "platform/Log.h"

namespace gold {

namespace {

using Json = nlohmann::json;

// Being noreturn, it lets callers use a value straight after its check, as in `*f` or `*i`,
// without an else branch.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& key, const std::string& what) {
    throw MeshAssetError(file.string() + ": " + key + ": " + what);
}

// A missing key and an empty list both give an empty result, so the caller decides whether the key
// was required. With `per` 3, nine numbers are three vertices and seven are refused.
std::vector<float> numbers(const Json& j, const char* key, std::size_t per, const std::filesystem::path& file,
                           const std::string& at) {
    if (!j.contains(key)) return {};
    const Json& a = j[key];
    if (!a.is_array() || a.size() % per != 0)
        fail(file, at + key, "expected a list of numbers, " + std::to_string(per) + " per vertex");
    std::vector<float> out;
    out.reserve(a.size());
    for (auto& v : a) {
        if (!v.is_number()) fail(file, at + key, "expected numbers");
        auto f = jsonFloat(v);
        if (!f) fail(file, at + key, "number out of range (a float holds at most about 3.4e38)");
        out.push_back(*f);
    }
    return out;
}

// Takes either letter case and gives an opaque colour: "#ff8000" becomes 1, 128/255 (about 0.502),
// 0 and alpha 1.
Color hex(const std::string& s, const std::filesystem::path& file, const std::string& key) {
    auto d = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        fail(file, key, "expected a colour like \"#rrggbb\"");
    };
    // The length is settled first because `b` reads up to s[6] without a check of its own.
    if (s.size() != 7 || s[0] != '#') fail(file, key, "expected a colour like \"#rrggbb\"");
    auto b = [&](int i) { return static_cast<float>(d(s[i]) * 16 + d(s[i + 1])) / 255.0f; };
    return {b(1), b(3), b(5), 1};
}

// Worked out on first use and returned by reference, so setMeshAssetsDir can put another folder in
// its place.
std::filesystem::path& dir() {
    // Beside the installed game, else the checkout's.
    static std::filesystem::path d = gameDataDir() / "assets" / "meshes";
    return d;
}
// A null entry is an answer too: that name was tried and gave no mesh. The assets sit behind
// unique_ptr, so adding a name leaves the pointers already handed out valid.
std::map<std::string, std::unique_ptr<MeshAsset>>& cache() {
    static std::map<std::string, std::unique_ptr<MeshAsset>> c;
    return c;
}

}  // namespace

MeshAsset loadMeshAsset(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MeshAssetError(file.string() + ": cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return parseMeshAsset(text, file);
}

namespace {

// One mesh's vertices and sub-meshes from `j`; `at` prefixes the keys in errors ("levels[0].").
std::shared_ptr<Mesh> parseMesh(const Json& j, const std::string& at, const std::string& name,
                                const std::filesystem::path& file, std::vector<Material>* materials) {
    auto p = numbers(j, "positions", 3, file, at);
    // Positions are the one required list; the vertex count comes from them, and normals and uvs
    // may be left out but not be of another length. Six position numbers are two vertices, which
    // need six normal numbers and four uv numbers.
    if (p.empty()) fail(file, at + "positions", "missing");
    auto n = numbers(j, "normals", 3, file, at);
    auto t = numbers(j, "uvs", 2, file, at);
    const std::size_t count = p.size() / 3;
    if (!n.empty() && n.size() / 3 != count) fail(file, at + "normals", "expected one per position");
    if (!t.empty() && t.size() / 2 != count) fail(file, at + "uvs", "expected one per position");
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    for (std::size_t i = 0; i < count; ++i) pos.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
    for (std::size_t i = 0; i < n.size() / 3; ++i) nrm.push_back({n[i * 3], n[i * 3 + 1], n[i * 3 + 2]});
    for (std::size_t i = 0; i < t.size() / 2; ++i) uv.push_back({t[i * 2], t[i * 2 + 1]});

    // Noted before setVertices takes the lists, since a moved-from `nrm` no longer tells whether
    // the file had normals.
    const bool hasNormals = !nrm.empty();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->setVertices(std::move(pos), std::move(nrm), std::move(uv));
    if (!j.contains("subMeshes") || !j["subMeshes"].is_array() || j["subMeshes"].empty())
        fail(file, at + "subMeshes", "expected a list of sub-meshes");
    const Json& subs = j["subMeshes"];
    mesh->setSubMeshCount(subs.size());
    for (std::size_t s = 0; s < subs.size(); ++s) {
        const std::string key = at + "subMeshes[" + std::to_string(s) + "]";
        const Json& sj = subs[s];
        if (!sj.is_object() || !sj.contains("triangles") || !sj["triangles"].is_array())
            fail(file, key + ".triangles", "missing");
        std::vector<std::uint32_t> idx;
        for (auto& v : sj["triangles"]) {
            // The upper bound is the largest 32-bit index, so the cast below cannot change the
            // number.
            auto i = jsonWhole(v, 0, std::numeric_limits<std::uint32_t>::max());
            if (!i) fail(file, key + ".triangles", "expected vertex numbers");
            idx.push_back(static_cast<std::uint32_t>(*i));
        }
        // Rethrown as MeshAssetError to name the file and sub-mesh; meshAsset catches no other
        // type, so an invalid_argument would pass through it to the caller.
        try {
            mesh->setTriangles(s, std::move(idx));
        } catch (const std::invalid_argument& e) {
            fail(file, key + ".triangles", e.what());
        }
        // Levels pass null here, so a `color` in a level's sub-mesh is not even looked at.
        if (!materials) continue;
        Material m;
        if (sj.contains("color")) {
            if (!sj["color"].is_string()) fail(file, key + ".color", "expected a colour like \"#rrggbb\"");
            m.color = hex(sj["color"].get<std::string>(), file, key + ".color");
        }
        // Added for uncoloured sub-meshes too, with the default material, so materials[s] stays
        // matched to sub-mesh s.
        materials->push_back(m);
    }
    // Has to follow the loop above: normals are worked out from the triangles.
    if (!hasNormals) mesh->recalculateNormals();
    return mesh;
}

}  // namespace

MeshAsset parseMeshAsset(const std::string& text, const std::filesystem::path& file) {
    // With exceptions off, a syntax error comes back as a discarded value, tested on the next
    // line.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw MeshAssetError(file.string() + ": not valid JSON");
    // The file's stem is the fallback name, "barrel" for barrel.json; a "mesh" key replaces it.
    // The levels get the same name.
    std::string name = file.stem().string();
    if (j.contains("mesh")) {
        if (!j["mesh"].is_string()) fail(file, "mesh", "expected a text");
        name = j["mesh"].get<std::string>();
    }
    MeshAsset a;
    a.mesh = parseMesh(j, "", name, file, &a.materials);
    if (!j.contains("levels")) return a;
    const Json& levels = j["levels"];
    if (!levels.is_array()) fail(file, "levels", "expected a list of coarser meshes");
    // Starts at infinity so the first level may have any share above 0. Each later one must be
    // strictly lower, as pickLevel stops at the first level whose `below` the share is not under:
    // 0.12 then 0.05 passes, 0.05 then 0.12 or 0.05 twice does not.
    float above = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string at = "levels[" + std::to_string(i) + "].";
        const Json& lj = levels[i];
        if (!lj.is_object()) fail(file, "levels[" + std::to_string(i) + "]", "expected a mesh");
        // Each level is drawn with the same materials, sub-mesh by sub-mesh.
        MeshLevel level;
        level.mesh = parseMesh(lj, at, name, file, nullptr);
        if (level.mesh->subMeshCount() != a.mesh->subMeshCount())
            fail(file, at + "subMeshes", "expected " + std::to_string(a.mesh->subMeshCount()) + " sub-meshes, as the mesh has");
        // A missing, non-numeric or out-of-range `below` all end up empty here and share the one
        // error.
        std::optional<float> below = lj.contains("below") && lj["below"].is_number() ? jsonFloat(lj["below"]) : std::nullopt;
        if (!below || !(*below > 0) || !(*below < above))
            fail(file, at + "below", "expected a share of the view above 0 and under the level before's");
        level.below = *below;
        above = *below;
        a.levels.push_back(std::move(level));
    }
    return a;
}

namespace {
std::uint64_t g_meshFiles = 1;
}

// Pointers got from meshAsset before this call dangle after it, as the cache owns the assets.
// Callers that keep something from them compare meshFilesGeneration to know when to ask again; a
// Mesh held by its own shared_ptr lives on.
void setMeshAssetsDir(std::filesystem::path d) {
    dir() = std::move(d);
    cache().clear();
    ++g_meshFiles;
}

std::uint64_t meshFilesGeneration() { return g_meshFiles; }

// The pointer stays owned by the cache. A failed name is looked up on disk once and then answered
// from the cache, even if the file appears later, until setMeshAssetsDir clears it.
const MeshAsset* meshAsset(const std::string& name) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second.get();
    std::unique_ptr<MeshAsset> made;
    bool plain = !name.empty();
    // The cast is needed because isalnum is undefined for a negative char. Dots and slashes fail
    // the test, so a name like "../x" never becomes part of a path.
    for (char ch : name) plain = plain && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-');
    if (plain && std::filesystem::exists(dir() / (name + ".json"))) {
        try {
            made = std::make_unique<MeshAsset>(loadMeshAsset(dir() / (name + ".json")));
        } catch (const MeshAssetError& e) {
            logger().error(std::string("mesh not loaded: ") + e.what());
        }
    }
    // Stores null as well when the name is odd or the file is missing or bad.
    return c.emplace(name, std::move(made)).first->second.get();
}

}  // namespace gold
