#include "engine/desktop/SceneRenderer.h"
#include "platform/Registry.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/MeshAssets.h"
#include "engine/MeshLevels.h"
#include "engine/desktop/ViewCover.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/MainCamera.h"
#include "platform/Mesh.h"

namespace gold {
namespace {

// On a software rasterizer every per-pixel instruction counts and branches save nothing (both
// sides run), so the sun's diffuse term is lit per vertex (exact on flat faces, the low-poly
// look) and the fragment shader keeps only the shadow fetch, the fog and the colour.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uCamPos;
#ifdef FOGGED
out vec3 vView;  // from the camera
#endif
out float vSun;  // the sun's diffuse term
flat out vec4 vColor;  // one per instance: nothing to interpolate
#ifdef SHADOWED
out vec3 vLight;
#endif
#ifdef SPOT
out vec3 vWorld;
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
uniform float uTile;  // metres per repeat over the world; 0: the mesh's own coordinates
#endif
void main() {
    // iM0.w: the height under which the instance is cut away (see `cutUnder`); 0 in the matrix.
    mat4 m = mat4(vec4(iM0.xyz, 0.0), iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    // The inverse transpose of rotation times scale is rotation over scale.
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
    vSun = max(dot(n, -uSunDir), 0.0);
#ifdef FOGGED
    vView = w.xyz - uCamPos;
#endif
    vColor = iColor;
#ifdef SHADOWED
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;  // orthographic: no divide
#endif
#ifdef SPOT
    vWorld = w.xyz;
    vNormal = n;
#endif
#ifdef TEXTURED
    vUv = uTile > 0.0 ? (abs(n.y) > 0.7 ? w.xz : vec2(w.x + w.z, w.y)) / uTile : aUv;
#endif
    gl_Position = uViewProj * w;
#ifndef GL_ES
    gl_ClipDistance[0] = w.y - iM0.w;
#endif
}
)";

const char* kLitFragment = R"(
#ifdef FOGGED
in vec3 vView;
uniform vec3 uFogColor;
uniform vec2 uFog;  // distance to fog factor: scale and offset
#endif
in float vSun;
flat in vec4 vColor;
#ifdef SHADOWED
in vec3 vLight;
uniform sampler2DShadow uShadow;
#endif
#ifdef SPOT
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uSpotPos;
uniform vec4 uSpotDir;
uniform vec4 uSpotColor;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uAlbedo;
#endif
out vec4 fragColor;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
void main() {
#ifdef SHADOWED
    // No bounds test: the map's one-texel rim is never drawn into, so a lookup outside the map
    // clamps to it and reads lit. Linear filtering of the depth comparison softens the edge.
    float sh = texture(uShadow, vec3(vLight.xy, vLight.z - 0.002));
    vec3 light = uAmbient + uSunColor * (vSun * sh);
#else
    vec3 light = uAmbient + uSunColor * vSun;
#endif
#ifdef SPOT
    {
        vec3 n = normalize(vNormal);
        vec3 l = uSpotPos.xyz - vWorld;
        float dist = length(l);
        l /= max(dist, 1e-4);
        float cone = smoothstep(uSpotDir.w, uSpotColor.w, dot(-l, uSpotDir.xyz));
        float reach = clamp(1.0 - dist / uSpotPos.w, 0.0, 1.0);
        light += uSpotColor.rgb * max(dot(n, l), 0.0) * cone * reach;
    }
#endif
#ifdef TEXTURED
    vec4 base = vColor * texture(uAlbedo, vUv);
#else
    vec4 base = vColor;
#endif
#ifdef FOGGED
    float f = clamp(length(vView) * uFog.x + uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(base.rgb * light, uFogColor, f), base.a);
#else
    fragColor = vec4(base.rgb * light, base.a);
#endif
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";
const char* kShadowFragment = "void main() {}\n";

const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFragment = R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
void main() {
    // Cheap on a software rasterizer: no pow() per pixel, one square root, one blend.
    float inv = inversesqrt(dot(vDir, vDir));
    float y = vDir.y * inv;
    bool up = y > 0.0;
    vec3 c = mix(uHorizon, up ? uZenith : uGround, up ? sqrt(max(y, 0.0)) : min(-y * 4.0, 1.0));
    float sun = max(dot(vDir, -uSunDir) * inv, 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    c += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9990, 0.9996, sun) * 2.0 + s16 * 0.15);
    fragColor = vec4(c, 1.0);
}
)";

// How far the view's focus may move before the light's box is moved and the still casters drawn again.
constexpr float kBoxStep = 4.0f;
constexpr float kBoxDepthStep = 10.0f;  // along the sun: the box is 300 deep
// Below this many triangles in the view, it goes to the rasteriser in one piece.
constexpr long kHandOverTriangles = 8000;
// What reaches under a level ground is cut this far under its top: the ground hides the rest.
constexpr float kCutDepth = 0.25f;
constexpr float kNoCut = -1e30f;

const glm::vec3 kZenith{0.28f, 0.48f, 0.82f}, kHorizon{0.72f, 0.82f, 0.92f}, kGround{0.42f, 0.44f, 0.40f};

glm::vec3 g(Vec3 v) { return {v.x, v.y, v.z}; }

// Position, rotation and the scales of the object and its parents.
glm::mat4 worldMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    Vec3 s = t.lossyScale();
    Quat q = t.rotation();
    glm::mat4 m = glm::translate(glm::mat4(1), g(t.position()));
    Vec3 x = q.rotate({1, 0, 0}), y = q.rotate({0, 1, 0}), z = q.rotate({0, 0, 1});
    glm::mat4 r(1);
    r[0] = glm::vec4(g(x), 0);
    r[1] = glm::vec4(g(y), 0);
    r[2] = glm::vec4(g(z), 0);
    return m * r * glm::scale(glm::mat4(1), g(s));
}

// The six planes of a view-projection's clip volume, to test bounding spheres against.
class Frustum {
public:
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);  // rows of m
        for (int i = 0; i < 3; ++i) {
            planes_[2 * i] = t[3] + t[i];
            planes_[2 * i + 1] = t[3] - t[i];
        }
        for (auto& p : planes_) p /= glm::length(glm::vec3(p));
    }
    bool touches(const glm::vec3& centre, float radius) const {
        for (const auto& p : planes_)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
    // The sphere moved along `path` touches the volume somewhere on its way (or may: a path that
    // passes a corner outside it can be kept).
    bool touchesSwept(const glm::vec3& centre, float radius, const glm::vec3& path) const {
        for (const auto& p : planes_) {
            const float from = glm::dot(glm::vec3(p), centre) + p.w, to = from + glm::dot(glm::vec3(p), path);
            if (std::max(from, to) < -radius) return false;
        }
        return true;
    }

private:
    glm::vec4 planes_[6];
};

}  // namespace

struct SceneRenderer::Impl {
    GlProgram lit[2][2][2][2];  // [with a spot light][textured][with the shadow lookup][fogged]
    GlProgram shadow, sky;
    std::map<std::string, GLuint> textures;  // 0: no picture file
    std::filesystem::path picturesDir;
    GLuint texture(const std::string& name);
    GLuint instances = 0, emptyVao = 0;
    // The casters that keep still are drawn into `stillTex` only when that set or the light's box
    // changes; a frame with things moving in the box copies it to `shadowTex` and draws those over.
    GLuint shadowTex = 0, shadowFbo = 0, stillTex = 0, stillFbo = 0;
    int shadowSize = 0;
    float boxReach = 0;  // half the side of the light's box: the view's reach and a step's room
    bool boxSet = false, stillDrawn = false;
    // Texels where `shadowTex` may differ from `stillTex` (x0, y0, x1, y1; the whole map after
    // the still casters were drawn again): a frame restores only those before drawing what moves.
    glm::ivec4 stale{0};
    glm::vec3 boxCentre{0}, boxSun{0};
    std::uint64_t stillKey = 0;
    long stillTriangles = 0;
    std::uint64_t frame = 0;
    int framesSinceCollect = 0;
    // Instances of one sub-mesh of one mesh (at the level drawn) in one material look.
    struct Group {
        std::shared_ptr<const Mesh> source;
        const GpuMesh* mesh = nullptr;
        std::size_t subMesh = 0, subMeshEnd = 1;  // the sub-meshes drawn, one after another
        GLuint texture = 0;
        float tile = 0;
        bool transparent = false;
        std::vector<float> instances;  // a model matrix and a colour each
        std::vector<float> near;       // in the view, per instance: how near its box comes to the camera
        bool ground = false;           // wide flat slabs: drawn after what stands on them
        bool shadowed = false;         // in the light's box: looks its shadow up
        bool fogged = false;           // reaches past where the fog starts
        bool cut = false;              // some instance is cut under a ground (`cutUnder`)
        float low = 0, high = 0;       // a ground's world heights, where shadows may fall on it
        std::size_t first = 0;         // where they start in the instance buffer
    };
    static void sortForDrawing(std::vector<Group*>& order);
    bool clipPlanes = false;  // GLES 3.0 has no clip distances: nothing is cut there

    // A level opaque ground seen from above, and the instances in view that may reach under one.
    struct Slab {
        float top;
        glm::vec4 rect;  // x0, z0, x1, z1
    };
    struct Reach {
        Group* group;
        std::size_t instance;
        float bottom;
        glm::vec4 rect;
    };
    std::vector<Slab> slabs;
    std::vector<Reach> reaches;
    int cutUnder(const glm::vec3& eye);  // how many were cut

    // What earlier frames learnt of each object slot, kept while the slot holds the same object
    // with as many components (they are only ever added): a level has thousands of objects, and
    // most frames neither their components, their meshes nor their places change.
    struct Known {
        std::uint32_t generation = 0;
        std::size_t components = 0;
        const Renderer* renderer = nullptr;
        const MeshHolder* holder = nullptr;
        const Light* light = nullptr;
        std::string meshName;  // what `named` was looked up by
        std::uint64_t meshFiles = 0;
        DrawnMesh named;
        // The world box, for this place, turn and scale, and this mesh at this version.
        Vec3 position, scale;
        Quat rotation;
        const Mesh* placedMesh = nullptr;
        std::uint64_t placedMeshVersion = 0;
        glm::mat4 world{1};
        glm::vec3 size{0}, ext{0}, centre{0};
        float radius = 0;
        std::uint64_t movedAt = 0;  // the frame it last moved in; 0: not since it was first seen
        // Moved within the last second: its shadow is drawn every frame, over the still ones.
        bool moving(std::uint64_t now) const { return movedAt != 0 && now - movedAt < 60; }
    };
    const Engine* knownEngine = nullptr;
    std::vector<Known> known;
    Known& know(SceneObject& o);
};

SceneRenderer::Impl::Known& SceneRenderer::Impl::know(SceneObject& o) {
    const ObjectId id = o.id();
    if (id.index >= known.size()) known.resize(id.index + 1);
    Known& k = known[id.index];
    if (k.generation != id.generation || k.components != o.components().size()) {
        k = Known{};
        k.generation = id.generation;
        k.components = o.components().size();
        k.renderer = o.get<Renderer>();
        k.holder = o.get<MeshHolder>();
        k.light = o.get<Light>();
    }
    return k;
}

// Hills and rocks sunk into the ground have most of their surface under it, where the rasteriser
// would still shade it before the ground is drawn over it. Under a level opaque ground that the
// eye is above and inside of, whatever lies within its bounds is hidden from the eye (the sight
// line to it crosses the ground), so it is cut away there by a clip distance.
int SceneRenderer::Impl::cutUnder(const glm::vec3& eye) {
    auto inside = [](const glm::vec4& outer, const glm::vec4& r) {
        return r.x >= outer.x && r.y >= outer.y && r.z <= outer.z && r.w <= outer.w;
    };
    std::erase_if(slabs, [&](const Slab& s) { return !inside(s.rect, {eye.x, eye.z, eye.x, eye.z}); });
    if (slabs.empty()) return 0;
    int count = 0;
    for (const Reach& r : reaches) {
        float cut = kNoCut;
        for (const Slab& s : slabs)
            if (s.top - kCutDepth > r.bottom && inside(s.rect, r.rect)) cut = std::max(cut, s.top - kCutDepth);
        if (cut == kNoCut) continue;
        r.group->instances[r.instance * 20 + 3] = cut;
        r.group->cut = true;
        ++count;
    }
    return count;
}

// The pixels a frame shades are mostly what the depth test lets through, and it only holds back
// what lies behind something already drawn: solid things nearest first (within each group too),
// the ground after what stands on it (the upper of stacked slabs first), then the see-through
// ones farthest first, so they blend over what is behind them.
void SceneRenderer::Impl::sortForDrawing(std::vector<Group*>& order) {
    for (auto* grp : order) {
        const std::size_t n = grp->near.size();
        std::vector<std::size_t> idx(n);
        for (std::size_t i = 0; i < n; ++i) idx[i] = i;
        const bool farFirst = grp->transparent;
        std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
            return farFirst ? grp->near[a] > grp->near[b] : grp->near[a] < grp->near[b];
        });
        std::vector<float> sorted(grp->instances.size()), near(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::copy_n(grp->instances.begin() + static_cast<std::ptrdiff_t>(idx[i] * 20), 20,
                        sorted.begin() + static_cast<std::ptrdiff_t>(i * 20));
            near[i] = grp->near[idx[i]];
        }
        grp->instances = std::move(sorted);
        grp->near = std::move(near);
    }
    auto rank = [](const Group* g) { return g->transparent ? 2 : g->ground ? 1 : 0; };
    std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        // A see-through group is drawn in one call: its farthest instance goes first.
        return a->transparent ? a->near.front() > b->near.front() : a->near.front() < b->near.front();
    });
}

SceneRenderer::SceneRenderer(const char* header, RenderLook look) : impl_(std::make_unique<Impl>()), look_(look) {
    auto& d = *impl_;
    // Variants instead of run-time branches, so a frame pays per pixel only for what it uses.
    for (int spot = 0; spot < 2; ++spot)
        for (int textured = 0; textured < 2; ++textured)
            for (int shadowed = 0; shadowed < 2; ++shadowed)
                for (int fogged = 0; fogged < 2; ++fogged) {
                    std::string h = std::string(header) + (spot ? "#define SPOT 1\n" : "") +
                                    (textured ? "#define TEXTURED 1\n" : "") + (shadowed ? "#define SHADOWED 1\n" : "") +
                                    (fogged ? "#define FOGGED 1\n" : "");
                    d.lit[spot][textured][shadowed][fogged] =
                        GlProgram(h.c_str(), kLitVertex, kLitFragment,
                                  std::string("lit") + (spot ? ", spot light" : "") + (textured ? ", textured" : "") +
                                      (shadowed ? ", shadowed" : "") + (fogged ? ", fogged" : ""));
                }
    d.picturesDir = look.picturesDir;
    d.clipPlanes = epoxy_is_desktop_gl();
    d.shadow = GlProgram(header, kShadowVertex, kShadowFragment, "shadow");
    d.sky = GlProgram(header, kSkyVertex, kSkyFragment, "sky");
    glGenBuffers(1, &d.instances);
    glGenVertexArrays(1, &d.emptyVao);
    meshes_ = std::make_unique<GpuMeshes>(d.instances);

    // The box keeps its place while the view's focus moves within a step of its centre, so it
    // reaches a step farther than the view needs; the map grows with it to keep its texels.
    d.boxReach = look.shadowReach + kBoxStep;
    d.shadowSize = std::max(8, static_cast<int>(std::lround(look.shadowSize * d.boxReach / look.shadowReach)));
    auto depthMap = [&](GLuint& tex, GLuint& fbo) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Float depth: a lookup reads the value as it is, where 24-bit depth is unpacked first.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, d.shadowSize, d.shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    };
    depthMap(d.shadowTex, d.shadowFbo);
    depthMap(d.stillTex, d.stillFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint SceneRenderer::Impl::texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    GLuint id = 0;
    int w = 0, h = 0, n = 0;
    std::string file = (picturesDir / (name + ".png")).string();
    // Only plain names stay inside the pictures folder.
    if (unsigned char* px = isPlainAssetName(name) ? stbi_load(file.c_str(), &w, &h, &n, 4) : nullptr) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per lookup: half the texel reads of blending two, and on these small
        // soft ground pictures the step between levels does not show.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(px);
    } else {
        logger().warning("picture \"" + name + "\" could not be read from " + file + "; its material shows its colour only");
    }
    textures[name] = id;
    return id;
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, id] : impl_->textures)
        if (id) glDeleteTextures(1, &id);
    meshes_.reset();
    glDeleteBuffers(1, &impl_->instances);
    glDeleteVertexArrays(1, &impl_->emptyVao);
    glDeleteTextures(1, &impl_->shadowTex);
    glDeleteFramebuffers(1, &impl_->shadowFbo);
    glDeleteTextures(1, &impl_->stillTex);
    glDeleteFramebuffers(1, &impl_->stillFbo);
}

void SceneRenderer::render(Engine& engine, int w, int h, const std::function<void()>& hide) {
    auto& d = *impl_;
    stats_ = {};
    if (++d.framesSinceCollect >= 120) {
        d.framesSinceCollect = 0;
        meshes_->collect();
    }
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    SceneObject* cam = mainCamera();
    if (!cam || w <= 0 || h <= 0) {
        glClearColor(0.05f, 0.05f, 0.06f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    // Camera: world axes are left-handed (z forward); GL looks down -z, so mirror z.
    const Camera* camera = cam->get<Camera>();
    glm::mat4 camWorld = worldMatrix(*cam);
    camWorld[0] = glm::normalize(camWorld[0]);
    camWorld[1] = glm::normalize(camWorld[1]);
    camWorld[2] = glm::normalize(camWorld[2]);
    glm::mat4 view = glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(camWorld);
    float fov = camera ? camera->fieldOfView : 60;
    glm::mat4 proj = glm::perspective(glm::radians(fov), static_cast<float>(w) / static_cast<float>(h), 0.3f, 1000.0f);
    glm::mat4 viewProj = proj * view;
    Vec3 camPos = cam->transform().position();
    Vec3 camFwd = cam->transform().forward();

    // Lights: the first directional light is the sun (a default one when the scene has none);
    // the first spot light lights too.
    Vec3 sunDir = Quat::euler({50, -30, 0}).rotate(Vec3::forward());
    Vec3 sunColor{1.0f, 0.96f, 0.88f};
    const SceneObject* spot = nullptr;
    const Light* spotLight = nullptr;
    bool haveSun = false;
    // Slots are only the same object within one store.
    if (d.knownEngine != &engine) d.known.clear(), d.knownEngine = &engine, d.stillDrawn = false;
    std::vector<SceneObject*> shown;
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        Impl::Known& k = d.know(o);
        if (k.renderer && k.renderer->enabled()) shown.push_back(&o);
        const Light* l = k.light;
        if (!l || !l->enabled()) return;
        if (l->kind == "spot") {
            if (!spot) spot = &o, spotLight = l;
        } else if (!haveSun) {
            haveSun = true;
            sunDir = o.transform().forward();
            sunColor = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
        }
    });

    // Shadow map: a square around the part of the world in front of the camera. The box stays
    // put until that part leaves it by a step (or the sun turns), on a whole texel, so what keeps
    // still casts the same shadow frame after frame and its map can be kept.
    ++d.frame;
    const float reach = look_.shadowReach;
    const glm::vec3 focus = g(camPos + camFwd * (reach * 0.5f)), sd = glm::normalize(g(sunDir));
    const glm::vec3 up = std::abs(sd.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 across = glm::normalize(glm::cross(up, sd)), upward = glm::cross(sd, across);
    {
        const glm::vec3 off = focus - d.boxCentre;
        if (!d.boxSet || d.boxSun != sd || std::abs(glm::dot(off, across)) > kBoxStep ||
            std::abs(glm::dot(off, upward)) > kBoxStep || std::abs(glm::dot(off, sd)) > kBoxDepthStep) {
            const float texel = 2.0f * d.boxReach / static_cast<float>(d.shadowSize);
            auto snap = [&](float v) { return std::round(v / texel) * texel; };
            d.boxCentre = across * snap(glm::dot(focus, across)) + upward * snap(glm::dot(focus, upward)) +
                          sd * std::round(glm::dot(focus, sd));
            d.boxSun = sd;
            d.boxSet = true;
            d.stillDrawn = false;
        }
    }
    const glm::mat4 lightView = glm::lookAt(d.boxCentre - sd * 150.0f, d.boxCentre, up);
    const glm::mat4 lightViewProj = glm::ortho(-d.boxReach, d.boxReach, -d.boxReach, d.boxReach, 1.0f, 300.0f) * lightView;

    // Instances grouped by mesh and sub-mesh; each instance carries its material's colour. What
    // lies outside the view (or the light's box) is left out: clipping would drop its pixels
    // anyway, but only after its vertices were shaded.
    const Frustum inView(viewProj), inLight(lightViewProj);
    const float tanHalfFov = std::tan(glm::radians(fov) * 0.5f);
    const glm::vec3 eye = g(camPos);
    // The camera is never farther than this from the box's centre while the box stays.
    const float eyeToBox = reach * 0.5f + kBoxStep * 1.5f + kBoxDepthStep;
    std::map<std::tuple<const Mesh*, std::size_t, bool, bool, GLuint, float, bool, bool>, Impl::Group> seenGroups;
    using CasterKey = std::tuple<const Mesh*, std::size_t, std::size_t>;
    std::map<CasterKey, Impl::Group> stillGroups, movingGroups;
    std::uint64_t stillKey = 1469598103934665603ull;
    int skyFrom = 0;  // the rows below are wholly covered by a ground seen from above
    std::vector<std::pair<float, int>> covers;  // such a ground's lowest top corner and the rows it covers
    std::vector<glm::vec4> casterSpheres;  // centre and radius of everything drawn into the map
    d.slabs.clear();
    d.reaches.clear();
    glm::vec4 movingArea{2, 2, -2, -2};  // the moving casters' spheres seen from the sun, in the map's -1..1
    auto keyIn = [&](std::uint64_t v) { stillKey = (stillKey ^ v) * 1099511628211ull; };
    auto add = [](Impl::Group& grp, const std::shared_ptr<const Mesh>& mesh, std::size_t sub, const float* m, Color c,
                  std::size_t subEnd) {
        if (!grp.source) grp.source = mesh, grp.subMesh = sub, grp.subMeshEnd = subEnd;
        grp.instances.insert(grp.instances.end(), m, m + 16);
        grp.instances.insert(grp.instances.end(), {c.r, c.g, c.b, c.a});
    };
    for (SceneObject* object : shown) {
        SceneObject& o = *object;
        Impl::Known& k = d.known[o.id().index];
        const Renderer* r = k.renderer;
        DrawnMesh drawn;
        if (k.holder) {
            drawn.mesh = k.holder->mesh();
        } else {
            if (k.meshName != r->mesh || k.meshFiles != meshFilesGeneration() || !k.named.mesh) {
                k.named = drawnMesh(*r);
                k.meshName = r->mesh;
                k.meshFiles = meshFilesGeneration();
            }
            drawn = k.named;
        }
        if (!drawn.mesh || drawn.mesh->positions().empty()) continue;
        ++stats_.objects;
        const Transform& t = o.transform();
        const Vec3 position = t.position(), scale = t.lossyScale();
        const Quat rotation = t.rotation();
        if (k.placedMesh != drawn.mesh.get() || k.placedMeshVersion != drawn.mesh->version() || !(k.position == position) ||
            !(k.scale == scale) || k.rotation.x != rotation.x || k.rotation.y != rotation.y ||
            k.rotation.z != rotation.z || k.rotation.w != rotation.w) {
            if (k.placedMesh) k.movedAt = d.frame;
            k.position = position;
            k.scale = scale;
            k.rotation = rotation;
            k.placedMesh = drawn.mesh.get();
            k.placedMeshVersion = drawn.mesh->version();
            k.world = worldMatrix(o);
            const glm::mat4& m = k.world;
            const Bounds bounds = drawn.mesh->bounds();
            k.size = g(bounds.size());
            k.ext = {k.size.x * glm::length(glm::vec3(m[0])), k.size.y * glm::length(glm::vec3(m[1])),
                     k.size.z * glm::length(glm::vec3(m[2]))};
            k.centre = glm::vec3(m * glm::vec4(g(bounds.center()), 1.0f));
            k.radius = 0.5f * glm::length(k.ext);
        }
        const glm::mat4& m = k.world;
        const glm::vec3 size = k.size, ext = k.ext, centre = k.centre;
        const float radius = k.radius;
        const float distance = glm::length(centre - eye);
        const float share = viewShare(radius, distance, tanHalfFov);
        // A wide flat slab (the ground, a floor) shadows nothing but what is under it: leaving it
        // out of the shadow map saves a full pass over the map.
        const float longest = std::max({ext.x, ext.y, ext.z}), shortest = std::min({ext.x, ext.y, ext.z});
        const bool casts = !(longest > 20 && shortest < 0.02f * longest);
        // Past the fog's end a thing is drawn in the horizon's colour only: leave it out.
        const bool seen = inView.touches(centre, radius) && distance - radius < look_.fogEnd;
        const bool inBox = inLight.touches(centre, radius);
        // Wholly nearer than the fog's start, it has no fog to work out.
        const bool fogged = distance + radius > look_.fogStart;
        // The top of an opaque box or plane ground fills its bounds: the sky need not be tried
        // where it covers the view from edge to edge, nor any ground wholly under it. A wide box
        // too thick to count as a slab (a terrace over the shore's lower steps) has such a top.
        if (seen && (!casts || longest > 20) && !k.holder && (r->mesh == "cube" || r->mesh == "box" || r->mesh == "plane") &&
            r->material(0).color.a >= 0.999f && drawn.mesh->subMeshCount() == 1) {
            const Bounds b = drawn.mesh->bounds();
            const glm::vec3 quad[4] = {glm::vec3(m * glm::vec4(b.min.x, b.max.y, b.min.z, 1)),
                                       glm::vec3(m * glm::vec4(b.max.x, b.max.y, b.min.z, 1)),
                                       glm::vec3(m * glm::vec4(b.max.x, b.max.y, b.max.z, 1)),
                                       glm::vec3(m * glm::vec4(b.min.x, b.max.y, b.max.z, 1))};
            if (glm::dot(eye - quad[0], glm::vec3(m[1])) > 0) {
                const float lowTop = std::min({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
                const float highTop = std::max({quad[0].y, quad[1].y, quad[2].y, quad[3].y});
                if (d.clipPlanes && highTop - lowTop < 0.01f)
                    d.slabs.push_back({lowTop, {std::min({quad[0].x, quad[1].x, quad[2].x, quad[3].x}),
                                                std::min({quad[0].z, quad[1].z, quad[2].z, quad[3].z}),
                                                std::max({quad[0].x, quad[1].x, quad[2].x, quad[3].x}),
                                                std::max({quad[0].z, quad[1].z, quad[2].z, quad[3].z})}});
                const int rows = coveredRows(viewProj, quad, w, h);
                skyFrom = std::max(skyFrom, rows);
                if (rows > 0) covers.push_back({lowTop, rows});
            }
        }
        // Nobody sees a shadow a few pixels across, nor one that falls outside the view. What moves
        // is judged from this view; what keeps still from anywhere the camera may be while the
        // box stays, so the kept map holds the same casters whichever way the camera turns.
        const bool moving = k.moving(d.frame);
        const bool shadows =
            casts && inBox &&
            (moving ? share >= look_.shadowMinShare && inView.touchesSwept(centre, radius, sd * reach)
                    : viewShare(radius, std::max(glm::length(centre - d.boxCentre) - eyeToBox, 0.3f), tanHalfFov) >=
                          look_.shadowMinShare);
        if (!seen && !shadows) continue;
        if (seen) ++stats_.drawn;
        if (shadows) casterSpheres.push_back(glm::vec4(centre, radius));
        if (shadows && moving) {
            const glm::vec4 c = lightViewProj * glm::vec4(centre, 1.0f);
            const float ex = glm::dot(glm::abs(glm::vec3(glm::row(lightViewProj, 0))), glm::vec3(radius));
            const float ey = glm::dot(glm::abs(glm::vec3(glm::row(lightViewProj, 1))), glm::vec3(radius));
            movingArea = {std::min(movingArea.x, c.x - ex), std::min(movingArea.y, c.y - ey), std::max(movingArea.z, c.x + ex),
                          std::max(movingArea.w, c.y + ey)};
        }
        // The nearest point of the object's world box, for drawing near things first: a big
        // plane's bounding sphere holds the camera, its box only does when the camera is in it.
        float near = 0;
        glm::vec3 half{0};
        if (seen) {
            half = 0.5f * (glm::abs(glm::vec3(m[0])) * size.x + glm::abs(glm::vec3(m[1])) * size.y +
                           glm::abs(glm::vec3(m[2])) * size.z);
            near = glm::length(glm::max(glm::abs(eye - centre) - half, glm::vec3(0)));
        }
        const float* p = glm::value_ptr(m);
        const std::shared_ptr<const Mesh>& seenMesh = drawn.at(pickLevel(drawn.levels, share));
        // The map's texels are coarser than the view's pixels: shadows take the level for the
        // object's share of the map.
        const std::shared_ptr<const Mesh>& shadowMesh = drawn.at(pickLevel(drawn.levels, radius / reach));
        // The shadow map needs no colours: a run of solid sub-meshes is one draw.
        const std::size_t subs = drawn.mesh->subMeshCount(), none = subs + 1;
        std::size_t runFrom = none;
        auto castRun = [&](std::size_t to) {
            if (runFrom != none) {
                add((moving ? movingGroups : stillGroups)[{shadowMesh.get(), runFrom, to}], shadowMesh, runFrom, p, {}, to);
                if (!moving) {
                    keyIn(o.id().index), keyIn(o.id().generation), keyIn(reinterpret_cast<std::uintptr_t>(shadowMesh.get()));
                    keyIn(shadowMesh->version()), keyIn(runFrom), keyIn(to);
                }
            }
            runFrom = none;
        };
        for (std::size_t sub = 0; sub < subs; ++sub) {
            const Material mat = r->material(sub);
            const Color c = mat.color;
            const bool transparent = c.a < 0.999f;  // drawn after the solid ones, casting no shadow
            if (seen && !seenMesh->triangles(sub).empty()) {
                const GLuint tex = mat.texture.empty() ? 0 : d.texture(mat.texture);
                const float tile = tex ? mat.tile : 0.0f;
                // Wholly outside the light's box, the lookup would read the map's lit rim.
                Impl::Group& grp = seenGroups[{seenMesh.get(), sub, transparent, !casts, tex, tile, inBox, fogged}];
                grp.texture = tex;
                grp.tile = tile;
                grp.transparent = transparent;
                grp.ground = !casts;
                grp.shadowed = inBox;
                grp.fogged = fogged;
                if (!casts) {
                    const float rise = 0.5f * (std::abs(m[0].y) * size.x + std::abs(m[1].y) * size.y + std::abs(m[2].y) * size.z);
                    grp.low = grp.instances.empty() ? centre.y - rise : std::min(grp.low, centre.y - rise);
                    grp.high = grp.instances.empty() ? centre.y + rise : std::max(grp.high, centre.y + rise);
                }
                const std::size_t at = grp.instances.size() / 20;
                add(grp, seenMesh, sub, p, c, sub + 1);
                grp.instances[at * 20 + 3] = kNoCut;
                grp.near.push_back(near);
                if (casts && d.clipPlanes)
                    d.reaches.push_back({&grp, at, centre.y - half.y,
                                         {centre.x - half.x, centre.z - half.z, centre.x + half.x, centre.z + half.z}});
            }
            if (shadows && !transparent) {
                if (runFrom == none) runFrom = sub;
            } else {
                castRun(sub);
            }
        }
        castRun(subs);
    }
    stats_.cut = d.cutUnder(eye);
    if (stillKey != d.stillKey) d.stillDrawn = false;
    const bool drawStill = !d.stillDrawn;
    // One buffer: the instances in view in drawing order, then the shadow casters.
    std::vector<float> all;
    std::vector<Impl::Group*> order, still, movingCasters;
    auto place = [&](Impl::Group& grp, std::vector<Impl::Group*>* list) {
        grp.mesh = &meshes_->get(grp.source);
        grp.first = all.size();
        if (list) list->push_back(&grp);
        all.insert(all.end(), grp.instances.begin(), grp.instances.end());
    };
    for (auto& [k, grp] : seenGroups) order.push_back(&grp);
    Impl::sortForDrawing(order);
    for (Impl::Group* grp : order) place(*grp, nullptr);
    if (drawStill)
        for (auto& [k, grp] : stillGroups) place(grp, &still);
    for (auto& [k, grp] : movingGroups) place(grp, &movingCasters);
    glBindBuffer(GL_ARRAY_BUFFER, d.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(float)), all.data(), GL_STREAM_DRAW);
    // Sub-meshes lie one after another in the index buffer.
    auto indexCount = [](const Impl::Group& grp) {
        int n = 0;
        for (std::size_t s = grp.subMesh; s < grp.subMeshEnd; ++s) n += grp.mesh->subMeshes[s].count;
        return n;
    };
    auto triangles = [&](const Impl::Group& grp) {
        return static_cast<long>(indexCount(grp) / 3) * static_cast<long>(grp.instances.size() / 20);
    };
    auto drawGroup = [&](const Impl::Group& grp) {
        const std::size_t first = grp.first, floats = grp.instances.size();
        glBindVertexArray(grp.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.instances);
        for (int i = 0; i < 5; ++i)
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                                  reinterpret_cast<void*>((first + static_cast<std::size_t>(i) * 4) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, indexCount(grp), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::size_t>(grp.mesh->subMeshes[grp.subMesh].first) *
                                                        sizeof(std::uint32_t)),
                                static_cast<GLsizei>(floats / 20));
        ++stats_.drawCalls;
    };

    // The rim stays cleared: lookups beyond the map clamp to it and read lit.
    auto castInto = [&](GLuint fbo, const std::vector<Impl::Group*>& casters, bool clear) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, d.shadowSize, d.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        if (clear) glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, d.shadowSize - 2, d.shadowSize - 2);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        d.shadow.use();
        glUniformMatrix4fv(d.shadow.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        for (const Impl::Group* grp : casters) {
            drawGroup(*grp);
            stats_.shadowTriangles += triangles(*grp);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
    };
    if (drawStill) {
        d.stale = {0, 0, d.shadowSize, d.shadowSize};
        d.stillTriangles = 0;
        castInto(d.stillFbo, still, true);
        for (const Impl::Group* grp : still) d.stillTriangles += triangles(*grp);
        d.stillKey = stillKey;
        d.stillDrawn = true;
    }
    GLuint lookupTex = d.stillTex;
    if (!movingCasters.empty()) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.stillFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.shadowFbo);
        // Copying the whole map costs as much as drawing a screen of pixels; what moves covers a
        // few texels of it.
        const glm::ivec4 s = d.stale;
        if (s.x < s.z && s.y < s.w) glBlitFramebuffer(s.x, s.y, s.z, s.w, s.x, s.y, s.z, s.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        castInto(d.shadowFbo, movingCasters, false);
        // A texel's pixels reach half a texel past the sphere, and the linear filter one more.
        auto texel = [&](float v, float rim) {
            return std::clamp(static_cast<int>(std::floor((v * 0.5f + 0.5f) * static_cast<float>(d.shadowSize) + rim)), 0,
                              d.shadowSize);
        };
        d.stale = {texel(movingArea.x, -2), texel(movingArea.y, -2), texel(movingArea.z, 3), texel(movingArea.w, 3)};
        lookupTex = d.shadowTex;
    }
    stats_.keptShadowTriangles = drawStill ? 0 : d.stillTriangles;
    const bool casters = d.stillTriangles > 0 || !movingCasters.empty();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);

    // No colour clear: the sky covers every pixel that nothing solid does.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (hide) hide();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // counter-clockwise in the left-handed world is clockwise once mirrored
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, lookupTex);
    const GlProgram* current = nullptr;
    const GlProgram* ready[16] = {};  // the programs this frame's uniforms are set in
    std::size_t readyCount = 0;
    auto setUp = [&](const GlProgram& lit) {
        glUniform1i(lit.uniform("uAlbedo"), 1);
        glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(lit.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(lit.uniform("uSunDir"), 1, glm::value_ptr(sd));
        glUniform3f(lit.uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
        glUniform3f(lit.uniform("uAmbient"), 0.36f, 0.38f, 0.44f);
        glUniform1i(lit.uniform("uShadow"), 0);
        glUniform3f(lit.uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
        glUniform3fv(lit.uniform("uFogColor"), 1, glm::value_ptr(kHorizon));
        const float fogSpan = std::max(look_.fogEnd - look_.fogStart, 1e-3f);
        glUniform2f(lit.uniform("uFog"), 1.0f / fogSpan, -look_.fogStart / fogSpan);
        if (spot) {
            Vec3 p = spot->transform().position(), dir = spot->transform().forward();
            float outer = std::cos(radians(spotLight->spotAngle * 0.5f));
            float inner = std::cos(radians(spotLight->spotAngle * 0.4f));
            Color c = spotLight->color;
            glUniform4f(lit.uniform("uSpotPos"), p.x, p.y, p.z, spotLight->range);
            glUniform4f(lit.uniform("uSpotDir"), dir.x, dir.y, dir.z, outer);
            glUniform4f(lit.uniform("uSpotColor"), c.r * spotLight->intensity, c.g * spotLight->intensity,
                        c.b * spotLight->intensity, inner);
        }
    };
    auto useFor = [&](const Impl::Group& grp, bool lookup) {
        const GlProgram& p = d.lit[spot ? 1 : 0][grp.texture ? 1 : 0][lookup ? 1 : 0][grp.fogged ? 1 : 0];
        if (&p != current) {
            p.use();
            current = &p;
            if (std::find(ready, ready + readyCount, &p) == ready + readyCount) {
                setUp(p);
                ready[readyCount++] = &p;
            }
        }
        if (grp.texture) {
            glUniform1f(p.uniform("uTile"), grp.tile);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, grp.texture);
            glActiveTexture(GL_TEXTURE0);
        }
    };
    bool skyDrawn = false;
    const float shadowTexel = 2.0f * d.boxReach / static_cast<float>(d.shadowSize);
    auto sky = [&] {
        // After the solid objects, at the far plane: only the pixels nothing covers are shaded,
        // and the rows a ground covers are not even tried.
        skyDrawn = true;
        if (skyFrom >= h) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, skyFrom, w, h - skyFrom);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        d.sky.use();
        glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(d.sky.uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(d.sky.uniform("uZenith"), 1, glm::value_ptr(kZenith));
        glUniform3fv(d.sky.uniform("uHorizon"), 1, glm::value_ptr(kHorizon));
        glUniform3fv(d.sky.uniform("uGround"), 1, glm::value_ptr(kGround));
        glUniform3fv(d.sky.uniform("uSunDir"), 1, glm::value_ptr(sd));
        glBindVertexArray(d.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_SCISSOR_TEST);
        ++stats_.drawCalls;
        glDepthFunc(GL_LESS);
        current = nullptr;
    };
    // The software rasteriser's threads start on what is queued only at a flush: the view handed
    // over in quarters lets them shade one while this thread sets up the next. A flush has a cost
    // of its own, more than a view of a few thousand triangles (a maze) wins by it.
    const std::size_t quarter = std::max<std::size_t>(order.size() / 4, 1);
    long viewTriangles = 0;
    for (const Impl::Group* grp : order) viewTriangles += triangles(*grp);
    const bool handOver = viewTriangles >= kHandOverTriangles;
    std::size_t queued = 0;
    for (const Impl::Group* grp : order) {
        if (handOver && queued > 0 && queued % quarter == 0) glFlush();
        ++queued;
        if (grp->transparent && !skyDrawn) {
            sky();
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        // With nothing casting, no lookup at all.
        const bool lookup = grp->shadowed && casters;
        if (!grp->ground) {
            useFor(*grp, lookup);
            if (grp->cut) glEnable(GL_CLIP_DISTANCE0);
            drawGroup(*grp);
            if (grp->cut) glDisable(GL_CLIP_DISTANCE0);
            stats_.triangles += triangles(*grp);
            continue;
        }
        // The rows a ground wholly above this one covers hide it there (it is drawn first).
        int hidden = 0;
        for (const auto& [top, rows] : covers)
            if (top > grp->high) hidden = std::max(hidden, rows);
        if (hidden >= h) continue;
        stats_.triangles += triangles(*grp);
        glEnable(GL_SCISSOR_TEST);
        auto drawIn = [&](glm::ivec4 r) {
            r.y = std::max(r.y, hidden);
            if (r.x >= r.z || r.y >= r.w) return;
            glScissor(r.x, r.y, r.z - r.x, r.w - r.y);
            drawGroup(*grp);
        };
        // A ground looks its shadows up only in the part of the view where one can fall on it; the
        // rest of it is drawn by the variant without the lookup, which reads the same there.
        const glm::ivec4 whole{0, 0, w, h};
        const glm::ivec4 in = lookup ? shadowArea(viewProj, sd, casterSpheres, shadowTexel * 2, grp->low, grp->high, w, h) : whole;
        // Each part is a draw of its own: splitting pays only where the lookups left out are many.
        const long inArea = static_cast<long>(std::max(in.z - in.x, 0)) * std::max(in.w - in.y, 0);
        if (!lookup || inArea * 2 > static_cast<long>(w) * h) {
            useFor(*grp, lookup);
            drawIn(whole);
        } else {
            std::vector<glm::ivec4> plain{whole};
            if (in.x < in.z && in.y < in.w) {
                useFor(*grp, true);
                drawIn(in);
                plain = {{0, 0, w, in.y}, {0, in.w, w, h}, {0, in.y, in.x, in.w}, {in.z, in.y, w, in.w}};
            }
            useFor(*grp, false);
            for (const glm::ivec4& r : plain) drawIn(r);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    if (!skyDrawn) sky();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace gold
