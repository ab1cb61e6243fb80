/*
 * Paints the 128-pixel ground tiles procedurally. Each painter gives paint a function from pixel
 * centre to colour, which blends two palette colours by noise and, in most tiles, lays seams, bars
 * or highlights over the result. The randomness comes from hash with fixed seeds, so repeated runs
 * give the same tiles. groundTextures runs the painters and pairs each canvas with a name and a
 * description.
 */
#include "tools/assetgen/Textures.h"

#include <algorithm>
#include <cstdint>

#include "tools/assetgen/Dsp.h"

namespace assetgen {

namespace {

constexpr int kSize = 128;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
double lattice(int x, int y, int period, std::uint32_t seed) {
    // Adding the period before the second remainder folds negatives too: -1 with period 4 gives 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xffff) / 65535.0;
}
// Value noise that repeats every `period` cells; u, v in cells.
double noise(double u, double v, int period, std::uint32_t seed) {
    // Truncation matches floor just for values at or above zero, so u and v must not be negative.
    int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
    double fx = u - x0, fy = v - y0;
    // Easing flattens the slope at cell borders; plain linear weights would show the grid as
    // creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
    double c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
// Octaves of noise over the whole tile (x, y in pixels), 0..1, tiling at kSize.
double fbm(double x, double y, int cells, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Cell count and repeat period double together, so each octave spans the tile in whole
        // cells: 4 become 8, then 16.
        int c = cells << o;
        sum += amp * noise(x * c / kSize, y * c / kSize, c, seed + o);
        norm += amp;
        amp *= 0.5;
    }
    return sum / norm;
}

// Callers' weights can leave 0..1: in sand the terms can sum to as little as -0.23.
Rgba lerp(Rgb a, Rgb b, double t) { return mix(rgba(a), rgba(b), std::clamp(t, 0.0, 1.0)); }

// Sampling at pixel centres gives coordinates 0.5 to 127.5, so a test such as x < 1.5 takes
// exactly one pixel.
template <class F>
Canvas paint(F&& f) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) c.set(x, y, f(x + 0.5, y + 0.5));
    return c;
}

Canvas wood() {
    return paint([](double x, double y) {
        const int plank = static_cast<int>(y / 32);
        // Plank ends are staggered from row to row.
        const double shift = (hash(plank, 0, 7) % 4) * 32.0;
        const double ux = x + shift >= kSize ? x + shift - kSize : x + shift;
        const double tint = (hash(plank, 1, 7) % 100) / 100.0;
        // Slowing x to a quarter and tripling y stretches the noise into grain along the plank.
        // The grain does not meet itself where ux wraps, and the plank-end joint drawn below
        // covers that spot.
        double grain = fbm(ux * 0.25, y * 3, 4, 3, 11 + plank);
        Rgba c = lerp(pal::wood, pal::woodDark, 0.15 + 0.25 * tint + 0.5 * (grain - 0.5));
        const double py = y - plank * 32;
        if (py < 1.5 || py > 30.5) c = shade(pal::woodDark, 0.8);
        if (static_cast<int>(ux) % 128 < 2) c = shade(pal::woodDark, 0.85);
        return c;
    });
}

Canvas metal() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 8, 3, 21);
        Rgba c = lerp(pal::metal, pal::metalDark, 0.2 + 0.3 * n);
        // Tread plate: short raised bars, alternating direction in a 32 px grid.
        const int cx = static_cast<int>(x / 32), cy = static_cast<int>(y / 32);
        double lx = x - cx * 32 - 16, ly = y - cy * 32 - 16;
        if ((cx + cy) % 2) std::swap(lx, ly);
        // Distance from a bar: the first 9 pixels along it are free and further ones count half,
        // so its tapered ends stay inside the 32-pixel cell. In swapped cells ly runs along x,
        // which moves the shadow to the side of the turned bar.
        const double d = std::max(std::abs(lx) - 9, 0.0) * 0.5 + std::abs(ly);
        if (d < 3) c = mix(c, shade(pal::metal, 1.25), 0.8 * (1 - d / 3));
        if (d >= 3 && d < 4.5 && ly > 0) c = mix(c, rgba(pal::metalDark), 0.6);
        return c;
    });
}

Canvas floorTiles() {
    return paint([](double x, double y) {
        const int tx = static_cast<int>(x / 64), ty = static_cast<int>(y / 64);
        const double tint = (hash(tx, ty, 31) % 100) / 100.0;
        double n = fbm(x, y, 8, 4, 33);
        Rgba c = lerp(pal::floor, pal::floorDark, 0.1 + 0.2 * tint + 0.35 * (n - 0.3));
        const double lx = x - tx * 64, ly = y - ty * 64;
        if (lx < 2 || ly < 2 || lx > 62 || ly > 62) c = rgba(pal::floorDark);
        return c;
    });
}

Canvas dirt() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 4, 5, 41);
        Rgba c = lerp(pal::dirt, pal::dirtDark, 0.25 + 0.7 * (n - 0.3));
        double pebble = noise(x / 6, y / 6, kSize / 6 + 0, 43);
        // Strength starts from zero at the threshold, so pebbles have no hard rim; it tops out at
        // 0.72.
        if (pebble > 0.82) c = mix(c, shade(pal::floor, 0.9), (pebble - 0.82) * 4);
        return c;
    });
}

Canvas sand() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 4, 3, 51);
        // Wind ripples, bent by the noise; the period divides the tile so it still repeats.
        double ripple = dsin(kTwoPi * (y / 16 + 0.8 * n));
        double grain = (hash(static_cast<int>(x), static_cast<int>(y), 53) % 100) / 100.0;
        return lerp(pal::sand, pal::sandDark, 0.2 + 0.18 * ripple + 0.2 * (grain - 0.5) + 0.3 * (n - 0.5));
    });
}

Canvas water() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 4, 4, 61);
        double m = fbm(x + 37, y + 11, 4, 3, 63);
        Rgba c = lerp(pal::water, pal::waterDeep, 0.3 + 0.6 * (m - 0.4));
        // Bright caustic lines where the noise crosses its middle.
        double line = 1 - std::min(std::abs(n - 0.5) * 18, 1.0);
        // line is 1 at n = 0.5 and reaches 0 about 0.056 away from it; a factor above 18 would
        // thin the lines.
        return mix(c, rgba(pal::foam), 0.55 * line);
    });
}

Canvas hedge() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 8, 4, 71);
        double leaf = noise(x / 4, y / 4, kSize / 4, 73);
        Rgba c = lerp(pal::hedge, pal::hedgeDark, 0.2 + 0.9 * (n - 0.35));
        if (leaf > 0.7) c = mix(c, shade(pal::grass, 1.1), (leaf - 0.7) * 2.5);
        return c;
    });
}

Canvas grass() {
    return paint([](double x, double y) {
        double n = fbm(x, y, 4, 4, 81);
        // Dividing y by 3 makes marks one pixel wide and three tall; 14 of the 100 possible values
        // pass the 0.85 test.
        double blade = (hash(static_cast<int>(x), static_cast<int>(y / 3), 83) % 100) / 100.0;
        return lerp(pal::grass, pal::grassDark, 0.15 + 0.6 * (n - 0.35) + 0.25 * (blade > 0.85 ? 1 : 0));
    });
}

Canvas goldBricks() {
    return paint([](double x, double y) {
        const int row = static_cast<int>(y / 16);
        // Odd rows move by half a brick. After the wrap both side edges of the tile fall in the
        // same brick: in row 1, x = 120.5 and x = 0.5 both give column 0 and so share one tint.
        double bx = x + (row % 2 ? 16 : 0);
        if (bx >= kSize) bx -= kSize;
        const int col = static_cast<int>(bx / 32);
        const double tint = (hash(col, row, 91) % 100) / 100.0;
        double n = fbm(x, y, 8, 3, 93);
        Rgba c = lerp(pal::goldLight, pal::gold, 0.3 + 0.4 * tint + 0.3 * (n - 0.5));
        const double lx = bx - col * 32, ly = y - row * 16;
        // Joints on two sides are enough, since the neighbouring bricks supply the others.
        if (lx < 1.5 || ly < 1.5) c = rgba(pal::goldDark);
        else if (ly < 4) c = mix(c, rgba(pal::white), 0.25);
        return c;
    });
}

}  // namespace

// Nothing is cached: each call paints the tiles again, with identical pixels.
std::vector<Texture> groundTextures() {
    std::vector<Texture> t;
    t.push_back({"ground_wood", "ground tagged \"wood\": planks", wood()});
    t.push_back({"ground_metal", "ground tagged \"metal\": tread plate", metal()});
    t.push_back({"ground_floor", "ground tagged \"floor\": stone tiles; also the maze floors", floorTiles()});
    t.push_back({"ground_dirt", "ground tagged \"dirt\"", dirt()});
    t.push_back({"ground_sand", "ground tagged \"sand\": rippled sand", sand()});
    t.push_back({"water", "water surfaces (scroll it for motion)", water()});
    t.push_back({"maze_wall", "the maze walls: a clipped hedge", hedge()});
    t.push_back({"grass", "open ground of the levels", grass()});
    t.push_back({"gold_road", "the gold road of level two: gold bricks", goldBricks()});
    return t;
}

}  // namespace assetgen
