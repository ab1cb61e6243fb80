#pragma once
// Meshes made by the asset generator: assets/meshes/<name>.json, read once each and shared.
// A renderer naming one (`"mesh": "barrel"`) draws it, in the file's colours while it has no
// materials of its own. A file may add coarser `levels` of the same sub-meshes, each with the
// share of the view it is drawn `below` (see MeshLevels.h).
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/MeshLevels.h"
#include "platform/Mesh.h"

namespace gold {

struct MeshAsset {
    std::shared_ptr<Mesh> mesh;
    std::vector<Material> materials;  // one per sub-mesh
    std::vector<MeshLevel> levels;    // fine to coarse
};

// A mesh file that does not hold together; the text names the file and the key.
struct MeshAssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether any MeshHolder is in being: while none is, nothing needs looking for one (a box
// collider fitting itself to its object's mesh, on each of a maze's thousands of walls).
bool anyMeshHolder();

MeshAsset loadMeshAsset(const std::filesystem::path& file);
// The same from the file's text; `file` names it in errors.
MeshAsset parseMeshAsset(const std::string& text, const std::filesystem::path& file);

// By name from the meshes folder (assets/meshes/ unless set); null for a name that is not a
// plain name or whose file is missing or bad (logged once).
const MeshAsset* meshAsset(const std::string& name);
void setMeshAssetsDir(std::filesystem::path dir);
// Moves when the meshes folder changes and what was read from the old one goes.
std::uint64_t meshFilesGeneration();

}  // namespace gold
