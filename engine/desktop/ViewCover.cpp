#include "engine/desktop/ViewCover.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gold {

int coveredRows(const glm::mat4& viewProj, const glm::vec3 (&quad)[4], int w, int h) {
    // Clipped to the near and far planes, where the rasterizer clips it.
    std::vector<glm::vec4> poly, next;
    for (const glm::vec3& c : quad) poly.push_back(viewProj * glm::vec4(c, 1.0f));
    for (float side : {1.0f, -1.0f}) {
        next.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const glm::vec4 &a = poly[i], &b = poly[(i + 1) % poly.size()];
            const float da = a.w + side * a.z, db = b.w + side * b.z;
            if (da >= 0) next.push_back(a);
            if ((da >= 0) != (db >= 0)) next.push_back(a + (b - a) * (da / (da - db)));
        }
        poly.swap(next);
    }
    if (poly.size() < 3) return 0;
    std::vector<glm::vec2> px;
    for (const glm::vec4& c : poly) {
        if (c.w <= 0) return 0;
        px.push_back({(c.x / c.w * 0.5f + 0.5f) * static_cast<float>(w), (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(h)});
    }
    float area = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        const glm::vec2 &a = px[i], &b = px[(i + 1) % px.size()];
        area += a.x * b.y - b.x * a.y;
    }
    auto inside = [&](glm::vec2 p) {
        for (std::size_t i = 0; i < px.size(); ++i) {
            const glm::vec2 &a = px[i], &b = px[(i + 1) % px.size()];
            if (((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * area <= 0) return false;
        }
        return true;
    };
    // A pixel's worth of room on every side, for the rasterizer's rounding.
    const float left = -1, right = static_cast<float>(w) + 1;
    if (!inside({left, -1}) || !inside({right, -1})) return 0;
    int lo = 0, hi = h;  // rows [0, lo) are covered; the quad is convex, so the test is monotonic
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const float top = static_cast<float>(mid) + 1;
        if (inside({left, top}) && inside({right, top})) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}


glm::ivec4 shadowArea(const glm::mat4& viewProj, glm::vec3 sun, const std::vector<glm::vec4>& spheres, float rim, float low,
                      float high, int w, int h) {
    const glm::ivec4 all{0, 0, w, h};
    if (spheres.empty()) return {0, 0, 0, 0};
    if (sun.y > -1e-3f) return all;  // a sun along the ground casts shadows anywhere
    glm::vec2 lo{1e30f}, hi{-1e30f};
    for (const glm::vec4& s : spheres) {
        const glm::vec3 c{s};
        const float r = s.w + rim;
        // The sphere swept along the sun from where its shadow reaches `high` to where it leaves `low`.
        const float t1 = (c.y - (low - r)) / -sun.y;
        if (t1 < 0) continue;  // wholly below
        const float t0 = std::max((c.y - (high + r)) / -sun.y, 0.0f);
        const glm::vec3 a = c + sun * t0, b = c + sun * t1;
        glm::vec3 from = glm::min(a, b) - r, to = glm::max(a, b) + r;
        from.y = std::max(from.y, low);
        to.y = std::min(to.y, high);
        if (from.y > to.y) continue;
        // The box's corners, and where its edges cross the camera's plane, seen from the camera.
        glm::vec4 corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = viewProj * glm::vec4(i & 1 ? to.x : from.x, i & 2 ? to.y : from.y, i & 4 ? to.z : from.z, 1.0f);
        // Wholly outside one of the view's planes, nothing of it shows.
        bool outside = false;
        for (int axis = 0; axis < 3 && !outside; ++axis)
            for (float side : {1.0f, -1.0f}) {
                bool beyond = true;
                for (const glm::vec4& p : corner) beyond = beyond && p.w + side * p[axis] < 0;
                outside = outside || beyond;
            }
        if (outside) continue;
        auto take = [&](const glm::vec4& p) {
            const glm::vec2 q{(p.x / p.w * 0.5f + 0.5f) * static_cast<float>(w), (p.y / p.w * 0.5f + 0.5f) * static_cast<float>(h)};
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        };
        constexpr float kFront = 1e-3f;
        for (int i = 0; i < 8; ++i) {
            if (corner[i].w > kFront) take(corner[i]);
            for (int bit = 1; bit < 8; bit <<= 1) {
                if (i & bit) continue;
                const glm::vec4 &p = corner[i], &q = corner[i | bit];
                if ((p.w > kFront) != (q.w > kFront)) take(p + (q - p) * ((kFront - p.w) / (q.w - p.w)));
            }
        }
    }
    if (lo.x > hi.x) return {0, 0, 0, 0};
    // A pixel to spare for the rasterizer's rounding.
    auto clampTo = [](float v, int n) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(n))); };
    const glm::ivec4 box{clampTo(std::floor(lo.x) - 1, w), clampTo(std::floor(lo.y) - 1, h), clampTo(std::ceil(hi.x) + 1, w),
                         clampTo(std::ceil(hi.y) + 1, h)};
    if (box.x >= box.z || box.y >= box.w) return {0, 0, 0, 0};
    return box;
}

}  // namespace gold
