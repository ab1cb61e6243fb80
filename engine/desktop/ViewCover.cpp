#include "engine/desktop/ViewCover.h"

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


}  // namespace gold
