/*
 * Paints anti-aliased pictures from signed distance functions and encodes them as PNG. The sdf
 * builders return closures that hold their parameters and child shapes by value, so shapes nest
 * freely and outlive their arguments, and a combined shape calls its children at every pixel.
 * Canvas evaluates such a closure at each pixel centre, turns the distance into coverage and
 * blends the paint into its pixels, so later calls lie on top of earlier ones. textShape builds
 * letters from the same polylines, and png() reads the finished pixels without changing them.
 */
#include "tools/assetgen/Raster.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <stb_image_write.h>

namespace assetgen {

Rgba rgba(Rgb c, double a) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, a}; }
// Alpha is interpolated separately from the colour, and t is not clamped here; vgrad clamps it
// before calling.
Rgba mix(Rgba x, Rgba y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Up to 1 the factor scales each channel towards black; above 1 the excess is the share of the way
// to white. With f = 1.3 a channel at 0.5 becomes 0.5 + 0.5 * 0.3 = 0.65.
Rgba shade(Rgb c, double f, double a) {
    Rgba v = rgba(c, a);
    if (f <= 1) return {v.r * f, v.g * f, v.b * f, a};
    double t = f - 1;
    return {v.r + (1 - v.r) * t, v.g + (1 - v.g) * t, v.b + (1 - v.b) * t, a};
}

namespace sdf {
Sdf circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; };
}
// Measures to a box shrunk by the radius, then takes the radius off, which rounds the corners and
// keeps the outer size. With hw = 10 and radius 3, a point 10 to the right of the centre has qx =
// 3, and 3 - 3 = 0 puts it on the edge.
Sdf box(double cx, double cy, double hw, double hh, double radius) {
    return [=](double x, double y) {
        double qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
        double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
namespace {
double segDist(P2 a, P2 b, double x, double y) {
    double px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
    double l = bx * bx + by * by;
    // The nearest point is clamped to the segment's ends. A zero length gives h = 0, the distance
    // to a single point, which polyline and the dot of '!' need.
    double h = l > 0 ? std::clamp((px * bx + py * by) / l, 0.0, 1.0) : 0;
    double dx = px - bx * h, dy = py - by * h;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace
Sdf segment(P2 a, P2 b, double hw) {
    return [=](double x, double y) { return segDist(a, b, x, y) - hw; };
}
Sdf polyline(std::vector<P2> pts, double hw) {
    return [pts = std::move(pts), hw](double x, double y) {
        double d = 1e9;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, segDist(pts[i], pts[i + 1], x, y));
        if (pts.size() == 1) d = segDist(pts[0], pts[0], x, y);
        return d - hw;
    };
}
Sdf polygon(std::vector<P2> pts) {
    return [pts = std::move(pts)](double x, double y) {
        double d = 1e9;
        bool inside = false;
        // j trails i and starts at the last point, so the outline closes without repeating the
        // first one.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, segDist(pts[j], pts[i], x, y));
            // Even-odd test: each edge crossed to the right of the point flips inside. Edges with
            // both ends on the same side of y are skipped first, so a horizontal edge never
            // reaches the division.
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf unite(Sdf a, Sdf b) {
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Sdf subtract(Sdf a, Sdf b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf grow(Sdf a, double by) {
    return [=](double x, double y) { return a(x, y) - by; };
}
// The band straddles the outline, hw to each side, so it is 2 * hw wide in total.
Sdf ring(Sdf a, double hw) {
    return [=](double x, double y) { return std::fabs(a(x, y)) - hw; };
}
// Moving the shape by +dx means sampling it at x - dx.
Sdf offset(Sdf a, double dx, double dy) {
    return [=](double x, double y) { return a(x - dx, y - dy); };
}
}  // namespace sdf

// Source-over with straight alpha; x and y must lie inside the canvas. Dividing by the resulting
// alpha keeps a half-covered edge on a clear pixel at the full paint colour instead of darkening
// it.
void Canvas::blend(int x, int y, Rgba c, double coverage) {
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    double sa = c.a * coverage;
    if (sa <= 0) return;
    double oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Canvas::fill(const Sdf& shape, const Paint& paint, double opacity) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double cx = x + 0.5, cy = y + 0.5;
            double d = shape(cx, cy);
            // An edge through the pixel centre (d = 0) gives half coverage; it is full at d = -0.5
            // and gone at 0.5.
            double cov = std::clamp(0.5 - d, 0.0, 1.0);
            if (cov > 0) blend(x, y, paint(cx, cy), cov * opacity);
        }
}

void Canvas::shadow(const Sdf& shape, Rgba c, double softness) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double d = shape(x + 0.5, y + 0.5);
            // The fade is centred on the outline and softness wide, so softness must not be zero.
            // With softness 6 it runs from 3 px inside to 3 px outside; at d = 1.5, t is 0.25 and
            // the smoothing below makes it about 0.16.
            double t = std::clamp(0.5 - d / softness, 0.0, 1.0);
            t = t * t * (3 - 2 * t);
            if (t > 0) blend(x, y, c, t);
        }
}

std::vector<std::uint8_t> Canvas::png() const {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w_) * h_ * 4);
    auto q = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        // Fully clear pixels carry no colour, so the file does not depend on what was under them.
        bool clear = q(p.a) == 0;
        raw[i * 4 + 0] = clear ? 0 : q(p.r);
        raw[i * 4 + 1] = clear ? 0 : q(p.g);
        raw[i * 4 + 2] = clear ? 0 : q(p.b);
        raw[i * 4 + 3] = q(p.a);
    }
    std::vector<std::uint8_t> out;
    // Captures nothing so that it converts to the C callback the writer takes; the output vector
    // travels through ctx instead.
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* b = static_cast<const std::uint8_t*>(data);
        o->insert(o->end(), b, b + size);
    };
    if (!stbi_write_png_to_func(sink, &out, w_, h_, 4, raw.data(), w_ * 4)) throw std::runtime_error("PNG encoding failed");
    return out;
}

// Outside y0..y1 the end colours continue. The two must differ, since their difference is the
// divisor.
Paint vgrad(double y0, Rgba top, double y1, Rgba bottom) {
    return [=](double, double y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

namespace {
struct Glyph {
    double width;
    std::vector<std::vector<P2>> strokes;  // on a grid 6 high, y down
};

// Built once, on the first call. A character without an entry makes textShape throw; a closed
// letter repeats its first point, because polyline does not join its ends.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> g = {
        {'A', {4, {{{0, 6}, {2, 0}, {4, 6}}, {{0.7, 4}, {3.3, 4}}}}},
        {'B', {4, {{{0, 3}, {0, 0}, {2.7, 0}, {3.7, 0.8}, {3.7, 2.2}, {2.7, 3}, {0, 3}, {0, 6}, {3, 6}, {4, 5.1}, {4, 3.9}, {3, 3}}}}},
        {'C', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}}},
        {'D', {4, {{{0, 0}, {2.5, 0}, {4, 1.5}, {4, 4.5}, {2.5, 6}, {0, 6}, {0, 0}}}}},
        {'E', {4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}}},
        {'F', {4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}}},
        {'G', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.4}, {2.4, 3.4}}}}},
        {'H', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}}},
        {'I', {2, {{{1, 0}, {1, 6}}, {{0, 0}, {2, 0}}, {{0, 6}, {2, 6}}}}},
        {'K', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.6}}, {{1.3, 2.5}, {4, 6}}}}},
        {'L', {4, {{{0, 0}, {0, 6}, {4, 6}}}}},
        {'M', {4.6, {{{0, 6}, {0, 0}, {2.3, 3.6}, {4.6, 0}, {4.6, 6}}}}},
        {'N', {4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}}},
        {'O', {4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}}},
        {'P', {4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}}},
        {'R', {4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2.2, 3}, {4, 6}}}}},
        {'S', {4, {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
        {'T', {4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}}},
        {'U', {4, {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}}},
        {'V', {4, {{{0, 0}, {2, 6}, {4, 0}}}}},
        {'W', {5, {{{0, 0}, {1.2, 6}, {2.5, 2.4}, {3.8, 6}, {5, 0}}}}},
        {'X', {4, {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}}},
        {'Y', {4, {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}}},
        {'0', {4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}}},
        {'1', {2, {{{0, 1}, {1, 0}, {1, 6}}}}},
        {'2', {4, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.4}, {0, 6}, {4, 6}}}}},
        {'3', {4, {{{0, 0}, {4, 0}, {2, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
        {'+', {4, {{{0, 3}, {4, 3}}, {{2, 1}, {2, 5}}}}},
        {'-', {3, {{{0, 3}, {3, 3}}}}},
        {'!', {1, {{{0.5, 0}, {0.5, 4}}, {{0.5, 5.9}, {0.5, 5.9}}}}},
        {' ', {2.4, {}}},
    };
    return g;
}
}  // namespace

// Measures the whole text first, to centre it and to reject unknown characters before any stroke
// is built, then places the strokes from left to right.
Sdf textShape(const std::string& text, double cx, double cy, double size, double strokeRatio) {
    const double unit = size / 6, gap = 1.7;
    double total = 0;
    for (char c : text) {
        auto it = glyphs().find(c);
        if (it == glyphs().end()) throw std::invalid_argument(std::string("no glyph for '") + c + "'");
        total += it->second.width + gap;
    }
    // No gap follows the last letter. "NO" is 4 + 1.7 + 4 = 9.7 units, or 58.2 px at size 36.
    total -= gap;
    std::vector<std::vector<P2>> strokes;
    double x = cx - total * unit / 2;
    for (char c : text) {
        const Glyph& g = glyphs().at(c);
        for (auto& s : g.strokes) {
            std::vector<P2> pts;
            for (auto p : s) pts.push_back({x + p.x * unit, cy - size / 2 + p.y * unit});
            strokes.push_back(std::move(pts));
        }
        x += (g.width + gap) * unit;
    }
    const double hw = size * strokeRatio / 2;
    double x0 = cx - total * unit / 2 - hw - 2, x1 = cx + total * unit / 2 + hw + 2;
    double y0 = cy - size / 2 - hw - 2, y1 = cy + size / 2 + hw + 2;
    std::vector<Sdf> parts;
    for (auto& s : strokes) parts.push_back(sdf::polyline(s, hw));
    return [parts, x0, x1, y0, y1](double px, double py) {
        // Far from the text the distance to its box is enough.
        double bx = std::max({x0 - px, px - x1, 0.0}), by = std::max({y0 - py, py - y1, 0.0});
        // The box encloses all strokes, so this never exceeds the true distance. It follows the
        // box and not the letters, so growing or blurring the text must reach well under 48 px.
        if (bx > 48 || by > 48) return std::sqrt(bx * bx + by * by);
        double d = 1e9;
        for (auto& p : parts) d = std::min(d, p(px, py));
        return d;
    };
}

}  // namespace assetgen
