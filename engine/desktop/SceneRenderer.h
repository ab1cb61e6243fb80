#pragma once
// The 3D view: the scene's renderers from the main camera under one sun with shadows, the spot
// lights (the lighthouse), fog and a sky. Objects that share a mesh are drawn in one instanced
// call.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/desktop/GlProgram.h"
#include "engine/desktop/GpuMeshes.h"

namespace gold {

class Engine;

struct RenderStats {
    int drawCalls = 0;
    int objects = 0;  // the scene's visible renderers
    int drawn = 0;    // those in the view
    long triangles = 0;        // drawn in the view
    long shadowTriangles = 0;  // drawn into the shadow map this frame
    long keptShadowTriangles = 0;  // in the still casters' map, kept from an earlier frame
    int cut = 0;  // instances cut away under a ground that hides them there
};

struct RenderLook {
    float fogStart = 80, fogEnd = 300;
    // 768: on the software rasteriser the map's bytes cost in every lookup, and with its linear
    // filter it reads as the 1024 one did, a shade softer.
    int shadowSize = 768;
    float shadowReach = 45;  // half the side of the square around the view that gets shadows
    float shadowMinShare = 0.015f;  // what fills less of the view's height (see MeshLevels.h) casts none
    std::filesystem::path picturesDir;  // material textures: <name>.png
};

class SceneRenderer {
public:
    SceneRenderer(const char* shaderHeader, RenderLook look);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer of `w` x `h` pixels. `hide`, once the view's depth is
    // cleared and before anything is drawn: what it writes to the depth buffer at the near plane
    // (the widgets over the view) is not shaded.
    void render(Engine& engine, int w, int h, const std::function<void()>& hide = {});
    const RenderStats& stats() const { return stats_; }
    // Nothing of the 3D view shows this frame.
    void skipFrame() { stats_ = {}; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<GpuMeshes> meshes_;
    RenderStats stats_;
    RenderLook look_;
};

}  // namespace gold
