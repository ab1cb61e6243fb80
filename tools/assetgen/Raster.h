#pragma once
// A small anti-aliased painter over signed distances, for the UI pictures and textures.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Palette.h"

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};
Rgba rgba(Rgb c, double a = 1);
Rgba mix(Rgba x, Rgba y, double t);
Rgba shade(Rgb c, double factor, double a = 1);  // <1 darker, >1 lighter

struct P2 {
    double x, y;
};

// Signed distance in pixels at a point: negative inside.
using Sdf = std::function<double(double x, double y)>;
using Paint = std::function<Rgba(double x, double y)>;

namespace sdf {
Sdf circle(double cx, double cy, double r);
Sdf box(double cx, double cy, double hw, double hh, double radius);  // rounded
Sdf segment(P2 a, P2 b, double halfWidth);
Sdf polyline(std::vector<P2> points, double halfWidth);
Sdf polygon(std::vector<P2> points);  // any simple polygon
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf grow(Sdf a, double by);  // outline: grow(a, w) is a fatter a
Sdf ring(Sdf a, double halfWidth);
Sdf offset(Sdf a, double dx, double dy);
}  // namespace sdf

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Paints where the shape covers, anti-aliased over one pixel; `bounds` (x0, y0, x1, y1)
    // limits the work when given.
    void fill(const Sdf& shape, const Paint& paint, double opacity = 1);
    void fill(const Sdf& shape, Rgba colour) { fill(shape, [colour](double, double) { return colour; }); }
    // Soft shadow: the shape blurred by `softness` pixels.
    void shadow(const Sdf& shape, Rgba colour, double softness);
    void set(int x, int y, Rgba c) { px_[static_cast<std::size_t>(y) * w_ + x] = c; }
    Rgba get(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }
    std::vector<std::uint8_t> png() const;

private:
    void blend(int x, int y, Rgba c, double coverage);
    int w_, h_;
    std::vector<Rgba> px_;
};

// Vertical gradient paint between y0 (top colour) and y1.
Paint vgrad(double y0, Rgba top, double y1, Rgba bottom);

// Rounded stroke letters (A-Z, digits, + - !), drawn centred on (cx, cy) with cap height `size`.
Sdf textShape(const std::string& text, double cx, double cy, double size, double strokeRatio = 0.16);

}  // namespace assetgen
