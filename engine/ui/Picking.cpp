/*
 * Casts a ray from the main camera through a screen point and returns the object whose mesh bounds
 * it enters first. pickObject builds the ray in world space, then carries it into the axes of each
 * candidate, where enterBox can test an axis-aligned box. The triangles are not tested, so a hit
 * may fall on an empty corner of the box.
 */
#include "engine/ui/Picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "platform/Animator.h"
#include "platform/MainCamera.h"
#include "platform/Mesh.h"

namespace gold {

namespace {

// Where along the ray (origin + t * dir) it enters the box; negative when it misses.
float enterBox(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
    // The span of t spent inside the slabs tested so far. Starting at 0 drops boxes behind the
    // origin and makes a ray that starts inside a box return 0. From -3 along +1, a slab from -1
    // to 1 gives a = 2 and b = 4.
    float t0 = 0, t1 = std::numeric_limits<float>::max();
    const float os[] = {o.x, o.y, o.z}, ds[] = {d.x, d.y, d.z}, los[] = {lo.x, lo.y, lo.z}, his[] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces would divide by almost zero; it misses unless it starts
        // between them, and then this axis sets no limit.
        if (std::abs(ds[i]) < 1e-9f) {
            if (os[i] < los[i] || os[i] > his[i]) return -1;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}
}  // namespace

SceneObject* pickObject(Engine& engine, Vec2 p, Vec2 screen) {
    SceneObject* cam = mainCamera();
    if (!cam || screen.x <= 0 || screen.y <= 0) return nullptr;
    const Camera* c = cam->get<Camera>();
    const float tanHalf = std::tan(radians(c ? c->fieldOfView : 60.0f) * 0.5f);
    const float nx = p.x / screen.x * 2 - 1, ny = p.y / screen.y * 2 - 1;
    const Quat camRot = cam->transform().rotation();
    const Vec3 origin = cam->transform().position();
    // The field of view is vertical, so x is widened by the aspect: at 60 degrees on 1280 x 720
    // the middle of the right edge looks along about (1.026, 0, 1) before rotation.
    const Vec3 dir = camRot.rotate(Vec3{nx * tanHalf * screen.x / screen.y, ny * tanHalf, 1}).normalized();

    SceneObject* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    engine.objects().forEach([&](SceneObject& o) {
        if (engine.objects().sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        const Renderer* r = o.get<Renderer>();
        if (!r || !r->enabled()) return;
        auto mesh = r->resolvedMesh();
        if (!mesh) return;
        const Bounds b = mesh->bounds();
        // The ray in the object's own axes; t keeps its meaning because only the direction scales.
        const Transform& t = o.transform();
        const Quat inv = t.rotation().inverse();
        const Vec3 s = t.lossyScale();
        if (s.x == 0 || s.y == 0 || s.z == 0) return;
        Vec3 lo = inv.rotate(origin - t.position()), ld = inv.rotate(dir);
        lo = {lo.x / s.x, lo.y / s.y, lo.z / s.z};
        // Not normalized again: at scale 2, an object 10 units away is 5 away here and the
        // direction is 0.5 long, so t stays 10 and hits on differently scaled objects compare.
        ld = {ld.x / s.x, ld.y / s.y, ld.z / s.z};
        float hit = enterBox(lo, ld, b.min, b.max);
        if (hit >= 0 && hit < bestT) {
            bestT = hit;
            best = &o;
        }
    });
    return best;
}

}  // namespace gold
