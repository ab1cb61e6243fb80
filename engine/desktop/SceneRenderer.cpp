#include "engine/desktop/SceneRenderer.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/MainCamera.h"
#include "platform/Mesh.h"

namespace gold {

namespace {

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
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;  // one per instance: nothing to interpolate
out vec3 vLight;
out vec2 vUv;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    // The inverse transpose of rotation times scale is rotation over scale.
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vNormal = r * (aNormal / max(s2, vec3(1e-8)));
    vWorld = w.xyz;
    vColor = iColor;
    vUv = aUv;
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;  // orthographic: no divide
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
in vec3 vLight;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uAlbedo;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec4 uSpotPos;
uniform vec4 uSpotDir;
uniform vec4 uSpotColor;
float sunShadow() {
    vec3 p = vLight;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // One fetch: linear filtering of the depth comparison softens the edge.
    return texture(uShadow, vec3(p.xy, p.z - 0.002));
}
void main() {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uSunDir), 0.0);
    float sh = (uShadowOn > 0.5 && d > 0.0) ? sunShadow() : 1.0;
    vec3 light = uAmbient + uSunColor * d * sh;
#ifdef SPOT
    {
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
    vec3 c = base.rgb * light;
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, f), base.a);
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
    // Cheap on a software rasterizer: no pow() per pixel.
    vec3 d = normalize(vDir);
    vec3 c = d.y > 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, min(-d.y * 4.0, 1.0));
    float sun = max(dot(d, -uSunDir), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
    c += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9990, 0.9996, sun) * 2.0 + s16 * 0.15);
    fragColor = vec4(c, 1.0);
}
)";

const glm::vec3 kZenith{0.28f, 0.48f, 0.82f}, kHorizon{0.72f, 0.82f, 0.92f}, kGround{0.42f, 0.44f, 0.40f};

glm::vec3 g(Vec3 v) { return {v.x, v.y, v.z}; }

// Position, rotation and the scales of the object and its parents.
glm::mat4 worldMatrix(const SceneObject& o) {
    const Transform& t = o.transform();
    Vec3 s = t.localScale();
    for (SceneObject* p = o.parent(); p; p = p->parent()) {
        Vec3 ps = p->transform().localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    Quat q = t.rotation();
    glm::mat4 m = glm::translate(glm::mat4(1), g(t.position()));
    Vec3 x = q.rotate({1, 0, 0}), y = q.rotate({0, 1, 0}), z = q.rotate({0, 0, 1});
    glm::mat4 r(1);
    r[0] = glm::vec4(g(x), 0);
    r[1] = glm::vec4(g(y), 0);
    r[2] = glm::vec4(g(z), 0);
    return m * r * glm::scale(glm::mat4(1), g(s));
}

}  // namespace

struct SceneRenderer::Impl {
    GlProgram lit[2][2];  // [with a spot light][textured]
    GlProgram shadow, sky;
    std::map<std::string, GLuint> textures;  // 0: no picture file
    std::filesystem::path picturesDir;
    GLuint texture(const std::string& name);
    GLuint instances = 0, emptyVao = 0;
    GLuint shadowTex = 0, shadowFbo = 0;
    int shadowSize = 0;
    int framesSinceCollect = 0;
    struct Group {
        const GpuMesh* mesh = nullptr;
        std::size_t subMesh = 0;
        bool casts = true;
        GLuint texture = 0;
        std::vector<float> data;
        bool transparent = false;
    };
};

SceneRenderer::SceneRenderer(const char* header, RenderLook look) : impl_(std::make_unique<Impl>()), look_(look) {
    auto& d = *impl_;
    // Variants instead of run-time branches, so a frame pays per pixel only for what it uses.
    for (int spot = 0; spot < 2; ++spot)
        for (int textured = 0; textured < 2; ++textured) {
            std::string h = std::string(header) + (spot ? "#define SPOT 1\n" : "") + (textured ? "#define TEXTURED 1\n" : "");
            d.lit[spot][textured] = GlProgram(h.c_str(), kLitVertex, kLitFragment,
                                              std::string("lit") + (spot ? ", spot light" : "") + (textured ? ", textured" : ""));
        }
    d.picturesDir = look.picturesDir;
    d.shadow = GlProgram(header, kShadowVertex, kShadowFragment, "shadow");
    d.sky = GlProgram(header, kSkyVertex, kSkyFragment, "sky");
    glGenBuffers(1, &d.instances);
    glGenVertexArrays(1, &d.emptyVao);
    meshes_ = std::make_unique<GpuMeshes>(d.instances);

    d.shadowSize = look.shadowSize;
    glGenTextures(1, &d.shadowTex);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.shadowSize, d.shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint SceneRenderer::Impl::texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    GLuint id = 0;
    int w = 0, h = 0, n = 0;
    std::string file = (picturesDir / (name + ".png")).string();
    if (unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4)) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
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
}

void SceneRenderer::render(Engine& engine, int w, int h) {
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
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        const Light* l = o.get<Light>();
        if (!l || !l->enabled()) return;
        if (l->kind == "spot") {
            if (!spot) spot = &o, spotLight = l;
        } else if (!haveSun) {
            haveSun = true;
            sunDir = o.transform().forward();
            sunColor = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
        }
    });

    // Instances grouped by mesh and sub-mesh; each instance carries its material's colour.
    std::map<std::tuple<const GpuMesh*, std::size_t, bool, bool, GLuint>, Impl::Group> groups;
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        const Renderer* r = o.get<Renderer>();
        if (!r || !r->enabled()) return;
        std::shared_ptr<const Mesh> mesh = r->resolvedMesh();
        if (!mesh || mesh->positions().empty()) return;
        const GpuMesh& gpu = meshes_->get(mesh);
        glm::mat4 m = worldMatrix(o);
        const float* p = glm::value_ptr(m);
        // A wide flat slab (the ground, a floor) shadows nothing but what is under it: leaving it
        // out of the shadow map saves a full pass over the map.
        Vec3 size = mesh->bounds().size();
        glm::vec3 ext{size.x * glm::length(glm::vec3(m[0])), size.y * glm::length(glm::vec3(m[1])),
                      size.z * glm::length(glm::vec3(m[2]))};
        const float longest = std::max({ext.x, ext.y, ext.z}), shortest = std::min({ext.x, ext.y, ext.z});
        const bool casts = !(longest > 20 && shortest < 0.02f * longest);
        for (std::size_t sub = 0; sub < gpu.subMeshes.size(); ++sub) {
            if (gpu.subMeshes[sub].count == 0) continue;
            const Material mat = r->material(sub);
            const Color c = mat.color;
            const GLuint tex = mat.texture.empty() ? 0 : d.texture(mat.texture);
            const bool transparent = c.a < 0.999f;  // drawn after the solid ones
            Impl::Group& grp = groups[{&gpu, sub, transparent, casts, tex}];
            grp.texture = tex;
            grp.casts = casts && !transparent;
            grp.mesh = &gpu;
            grp.subMesh = sub;
            grp.transparent = transparent;
            grp.data.insert(grp.data.end(), p, p + 16);
            grp.data.insert(grp.data.end(), {c.r, c.g, c.b, c.a});
        }
        ++stats_.objects;
    });
    std::vector<float> all;
    std::vector<std::pair<Impl::Group*, std::size_t>> order;  // group, first float
    for (int pass = 0; pass < 2; ++pass)
        for (auto& [k, grp] : groups)
            if (grp.transparent == (pass == 1)) {
                order.push_back({&grp, all.size()});
                all.insert(all.end(), grp.data.begin(), grp.data.end());
            }
    glBindBuffer(GL_ARRAY_BUFFER, d.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(float)), all.data(), GL_STREAM_DRAW);
    auto drawGroup = [&](const Impl::Group& grp, std::size_t first) {
        glBindVertexArray(grp.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.instances);
        for (int i = 0; i < 5; ++i)
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                                  reinterpret_cast<void*>((first + static_cast<std::size_t>(i) * 4) * sizeof(float)));
        const GpuMesh::Range& range = grp.mesh->subMeshes[grp.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(grp.data.size() / 20));
        ++stats_.drawCalls;
    };

    // Shadow map: a square around the part of the world in front of the camera.
    const float reach = look_.shadowReach;
    Vec3 focus = camPos + camFwd * (reach * 0.5f);
    glm::vec3 f = g(focus), sd = glm::normalize(g(sunDir));
    glm::vec3 up = std::abs(sd.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(f - sd * 150.0f, f, up);
    glm::mat4 lightViewProj = glm::ortho(-reach, reach, -reach, reach, 1.0f, 300.0f) * lightView;
    bool casters = false;
    for (auto& [grp, first] : order) casters = casters || grp->casts;
    if (casters) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    d.shadow.use();
    glUniformMatrix4fv(d.shadow.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (auto& [grp, first] : order)
        if (grp->casts) drawGroup(*grp, first);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // counter-clockwise in the left-handed world is clockwise once mirrored
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    for (int textured = 0; textured < 2; ++textured) {
        const GlProgram& lit = d.lit[spot ? 1 : 0][textured];
        lit.use();
        glUniform1i(lit.uniform("uAlbedo"), 1);
        glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(lit.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(lit.uniform("uSunDir"), 1, glm::value_ptr(sd));
        glUniform3f(lit.uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
        glUniform3f(lit.uniform("uAmbient"), 0.36f, 0.38f, 0.44f);
        glUniform1i(lit.uniform("uShadow"), 0);
        glUniform1f(lit.uniform("uShadowOn"), casters ? 1.0f : 0.0f);
        glUniform3f(lit.uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
        glUniform3fv(lit.uniform("uFogColor"), 1, glm::value_ptr(kHorizon));
        glUniform2f(lit.uniform("uFog"), look_.fogStart, look_.fogEnd);
        if (spot) {
            Vec3 p = spot->transform().position(), dir = spot->transform().forward();
            float outer = std::cos(spotLight->spotAngle * 0.5f * 3.14159265f / 180.0f);
            float inner = std::cos(spotLight->spotAngle * 0.4f * 3.14159265f / 180.0f);
            Color c = spotLight->color;
            glUniform4f(lit.uniform("uSpotPos"), p.x, p.y, p.z, spotLight->range);
            glUniform4f(lit.uniform("uSpotDir"), dir.x, dir.y, dir.z, outer);
            glUniform4f(lit.uniform("uSpotColor"), c.r * spotLight->intensity, c.g * spotLight->intensity,
                        c.b * spotLight->intensity, inner);
        }
    }
    const GlProgram* current = nullptr;
    auto useFor = [&](const Impl::Group& grp) {
        const GlProgram& p = d.lit[spot ? 1 : 0][grp.texture ? 1 : 0];
        if (&p != current) {
            p.use();
            current = &p;
        }
        if (grp.texture) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, grp.texture);
            glActiveTexture(GL_TEXTURE0);
        }
    };
    bool skyDrawn = false;
    auto sky = [&] {
        // After the solid objects, at the far plane: only the pixels nothing covers are shaded.
        skyDrawn = true;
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
        ++stats_.drawCalls;
        glDepthFunc(GL_LESS);
        current = nullptr;
    };
    for (auto& [grp, first] : order) {
        if (grp->transparent && !skyDrawn) {
            sky();
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        useFor(*grp);
        drawGroup(*grp, first);
    }
    if (!skyDrawn) sky();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace gold
