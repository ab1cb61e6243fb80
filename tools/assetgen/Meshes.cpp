// Low-poly meshes of the world's objects, flat shaded: every triangle has its own corners and
// face normal. Each file lists sub-meshes with the material (palette colour) each one wants.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

struct V {
    double x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V unit(V a) {
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? a * (1 / l) : V{0, 1, 0};
}
// Turns about y by `a` radians.
V aroundY(V p, double a) { return {p.x * dcos(a) + p.z * dsin(a), p.y, -p.x * dsin(a) + p.z * dcos(a)}; }

double r4(double v) {
    double s = v * 10000;
    long long q = static_cast<long long>(s >= 0 ? s + 0.5 : s - 0.5);
    return static_cast<double>(q) / 10000;
}

struct Sub {
    std::string material;
    Rgb colour;
    std::vector<unsigned> indices;
};

class MeshBuilder {
public:
    int sub(const std::string& material, Rgb colour) {
        subs_.push_back({material, colour, {}});
        return static_cast<int>(subs_.size()) - 1;
    }
    // Counter-clockwise seen from outside.
    void tri(int s, V a, V b, V c, double u = 0, double v = 0) {
        V n = unit(cross(b - a, c - a));
        for (V p : {a, b, c}) {
            subs_[static_cast<std::size_t>(s)].indices.push_back(static_cast<unsigned>(pos_.size()));
            pos_.push_back(p);
            nrm_.push_back(n);
            uv_.push_back({u + p.x, v + p.y + p.z, 0});
        }
    }
    void quad(int s, V a, V b, V c, V d) {
        tri(s, a, b, c);
        tri(s, a, c, d);
    }
    // A solid of revolution about y from a profile of (radius, height) points, bottom to top,
    // with `n` sides; caps close the ends where the radius is above 0.
    void lathe(int s, const std::vector<std::pair<double, double>>& profile, int n, bool capBottom, bool capTop,
               double twist = 0, int capSub = -1) {
        const int cs = capSub < 0 ? s : capSub;
        for (int i = 0; i < n; ++i) {
            double a0 = kTwoPi * i / n + twist, a1 = kTwoPi * (i + 1) / n + twist;
            for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
                auto [r0, y0] = profile[k];
                auto [r1, y1] = profile[k + 1];
                V p00 = aroundY({0, y0, r0}, a0), p01 = aroundY({0, y0, r0}, a1);
                V p10 = aroundY({0, y1, r1}, a0), p11 = aroundY({0, y1, r1}, a1);
                if (r0 > 0) tri(s, p00, p01, p11);
                if (r1 > 0) tri(s, p00, p11, p10);
            }
            auto [rb, yb] = profile.front();
            auto [rt, yt] = profile.back();
            if (capBottom && rb > 0) tri(cs, {0, yb, 0}, aroundY({0, yb, rb}, a1), aroundY({0, yb, rb}, a0));
            if (capTop && rt > 0) tri(cs, {0, yt, 0}, aroundY({0, yt, rt}, a0), aroundY({0, yt, rt}, a1));
        }
    }
    void box(int s, V c, V h, double yaw = 0) {
        auto P = [&](double x, double y, double z) { return aroundY({x * h.x, y * h.y, z * h.z}, yaw) + c; };
        quad(s, P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // front (+z)
        quad(s, P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // back
        quad(s, P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // right
        quad(s, P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // left
        quad(s, P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), P(-1, 1, -1));      // top
        quad(s, P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // bottom
    }

    // `levels`: coarser builds of the same sub-meshes, each with the share of the view it is
    // drawn below.
    nlohmann::ordered_json json(const std::string& name, const std::vector<std::pair<MeshBuilder, double>>& levels = {}) const {
        nlohmann::ordered_json j;
        j["mesh"] = name;
        body(j, true);
        if (levels.empty()) return j;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (auto& [level, below] : levels) {
            nlohmann::ordered_json l;
            l["below"] = below;
            level.body(l, false);
            list.push_back(l);
        }
        j["levels"] = list;
        return j;
    }
    std::size_t triangles() const { return pos_.size() / 3; }

private:
    void body(nlohmann::ordered_json& j, bool colours) const {
        auto flat = [](const std::vector<V>& vs, int dims) {
            nlohmann::ordered_json a = nlohmann::ordered_json::array();
            for (auto& v : vs) {
                a.push_back(r4(v.x));
                a.push_back(r4(v.y));
                if (dims == 3) a.push_back(r4(v.z));
            }
            return a;
        };
        j["positions"] = flat(pos_, 3);
        j["normals"] = flat(nrm_, 3);
        j["uvs"] = flat(uv_, 2);
        nlohmann::ordered_json subs = nlohmann::ordered_json::array();
        for (auto& s : subs_) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", s.colour.r, s.colour.g, s.colour.b);
            if (colours)
                subs.push_back({{"material", s.material}, {"color", hex}, {"triangles", s.indices}});
            else
                subs.push_back({{"material", s.material}, {"triangles", s.indices}});
        }
        j["subMeshes"] = subs;
    }

    std::vector<V> pos_, nrm_, uv_;
    std::vector<Sub> subs_;
};

MeshBuilder barrel() {
    MeshBuilder m;
    int staves = m.sub("staves", pal::wood), hoops = m.sub("hoops", pal::metalDark), lids = m.sub("lids", pal::woodDark);
    // Bulging sides from 0 to 0.9 m, closed by the lids.
    m.lathe(staves, {{0.3, 0}, {0.35, 0.2}, {0.37, 0.45}, {0.35, 0.7}, {0.3, 0.9}}, 12, true, true, 0, lids);
    for (double y : {0.1, 0.45, 0.8}) {
        double r = y == 0.45 ? 0.38 : 0.335;
        m.lathe(hoops, {{r, y - 0.035}, {r, y + 0.035}}, 12, false, false);
    }
    return m;
}

MeshBuilder barrelBroken() {
    MeshBuilder m;
    int wood = m.sub("staves", pal::wood), metal = m.sub("hoops", pal::metalDark), dark = m.sub("lids", pal::woodDark);
    // The bottom still stands with a few short staves; the rest lie about.
    m.lathe(dark, {{0.3, 0}, {0.3, 0.04}}, 12, true, true);
    for (int i = 0; i < 12; ++i) {
        double a = kTwoPi * i / 12;
        double h = 0.12 + 0.1 * ((i * 7) % 5) / 4.0;
        if (i % 3 == 0) h = 0.35;
        V c = aroundY({0, h / 2, 0.32}, a);
        m.box(wood, c, {0.08, h / 2, 0.02}, a);
    }
    const double spots[][3] = {{0.7, 0.4, 0.3}, {-0.6, 0.7, 1.2}, {0.2, -0.8, 2.0}, {-0.9, -0.3, 2.8}, {0.9, -0.6, 0.9}, {-0.3, 0.95, 1.7}};
    for (auto& s : spots) m.box(wood, {s[0], 0.02, s[1]}, {0.08, 0.02, 0.42}, s[2]);
    m.lathe(metal, {{0.36, 0.0}, {0.36, 0.05}}, 12, false, false);
    m.box(dark, {-0.2, 0.03, -0.75}, {0.28, 0.03, 0.2}, 0.6);
    return m;
}

MeshBuilder coin() {
    MeshBuilder m;
    int face = m.sub("face", pal::gold), rim = m.sub("rim", pal::goldDark);
    // Upright, facing z, so it spins about y.
    const int n = 14;
    const double r = 0.25, t = 0.03, inner = 0.19;
    for (int i = 0; i < n; ++i) {
        double a0 = kTwoPi * i / n, a1 = kTwoPi * (i + 1) / n;
        auto P = [&](double rr, double a, double z) { return V{rr * dcos(a), rr * dsin(a), z}; };
        // The rim.
        m.quad(rim, P(r, a0, -t), P(r, a1, -t), P(r, a1, t), P(r, a0, t));
        // Raised border and sunk centre on both faces.
        for (double sgn : {1.0, -1.0}) {
            double zr = sgn * t, zc = sgn * t * 0.6;
            if (sgn > 0) {
                m.quad(rim, P(inner, a0, zr), P(r, a0, zr), P(r, a1, zr), P(inner, a1, zr));
                m.quad(face, P(inner, a0, zc), P(inner, a0, zr), P(inner, a1, zr), P(inner, a1, zc));
                m.tri(face, {0, 0, zc}, P(inner, a0, zc), P(inner, a1, zc));
            } else {
                m.quad(rim, P(inner, a1, zr), P(r, a1, zr), P(r, a0, zr), P(inner, a0, zr));
                m.quad(face, P(inner, a1, zc), P(inner, a1, zr), P(inner, a0, zr), P(inner, a0, zc));
                m.tri(face, {0, 0, zc}, P(inner, a1, zc), P(inner, a0, zc));
            }
        }
    }
    return m;
}

// The coin as seen from afar, with `n` sides: each face a dark disc with the gold centre laid
// over it, so the border still shows; `band` keeps the rim's edge, which is under a pixel thick
// far off.
MeshBuilder farCoin(int n, bool band) {
    MeshBuilder m;
    int face = m.sub("face", pal::gold), rim = m.sub("rim", pal::goldDark);
    const double r = 0.25, t = 0.03, inner = 0.19;
    auto P = [&](double rr, int i, double z) { return V{rr * dcos(kTwoPi * i / n), rr * dsin(kTwoPi * i / n), z}; };
    for (int i = 0; i < n; ++i)
        if (band) m.quad(rim, P(r, i, -t), P(r, i + 1, -t), P(r, i + 1, t), P(r, i, t));
    for (double sgn : {1.0, -1.0})
        for (int i = 1; i + 1 < n; ++i) {
            // Fans from the first corner, counter-clockwise seen from their own side.
            int a = sgn > 0 ? i : i + 1, b = sgn > 0 ? i + 1 : i;
            m.tri(rim, P(r, 0, sgn * t * 0.6), P(r, a, sgn * t * 0.6), P(r, b, sgn * t * 0.6));
            m.tri(face, P(inner, 0, sgn * t), P(inner, a, sgn * t), P(inner, b, sgn * t));
        }
    return m;
}

MeshBuilder bottle(Rgb colour) {
    MeshBuilder m;
    int glass = m.sub("glass", colour), cork = m.sub("cork", pal::wood);
    m.lathe(glass, {{0.12, 0}, {0.15, 0.03}, {0.15, 0.28}, {0.1, 0.38}, {0.05, 0.42}, {0.05, 0.52}, {0.06, 0.54}}, 10, true, false);
    m.lathe(cork, {{0.045, 0.52}, {0.045, 0.6}}, 8, false, true);
    return m;
}

MeshBuilder door() {
    MeshBuilder m;
    int frame = m.sub("frame", pal::woodDark), leaf = m.sub("leaf", pal::wood), knob = m.sub("knob", pal::gold);
    // 1.2 wide, 2.2 high, the opening facing z.
    m.box(frame, {-0.6, 1.1, 0}, {0.08, 1.1, 0.12});
    m.box(frame, {0.6, 1.1, 0}, {0.08, 1.1, 0.12});
    m.box(frame, {0, 2.16, 0}, {0.68, 0.08, 0.12});
    for (int i = 0; i < 4; ++i) m.box(leaf, {-0.39 + 0.26 * i, 1.04, 0}, {0.125, 1.02, 0.05});
    m.box(frame, {0, 1.6, 0.06}, {0.5, 0.05, 0.02});
    m.box(frame, {0, 0.5, 0.06}, {0.5, 0.05, 0.02});
    m.box(knob, {0.38, 1.05, 0.09}, {0.04, 0.04, 0.04});
    return m;
}

// An icosahedron cut once more: a round stone that still reads as low-poly.
MeshBuilder stoneBall() {
    MeshBuilder m;
    int stone = m.sub("stone", pal::greyDark);
    const double t = (1 + std::sqrt(5.0)) / 2;
    std::vector<V> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    auto onBall = [](V p) { return unit(p) * 0.5; };
    for (auto& tri : f) {
        V a = onBall(v[tri[0]]), b = onBall(v[tri[1]]), c = onBall(v[tri[2]]);
        V ab = onBall((a + b) * 0.5), bc = onBall((b + c) * 0.5), ca = onBall((c + a) * 0.5);
        m.tri(stone, a, ab, ca);
        m.tri(stone, ab, b, bc);
        m.tri(stone, ca, bc, c);
        m.tri(stone, ab, bc, ca);
    }
    return m;
}

MeshBuilder crate() {
    MeshBuilder m;
    int boards = m.sub("boards", pal::wood), edges = m.sub("edges", pal::woodDark);
    m.box(boards, {0, 0, 0}, {0.46, 0.46, 0.46});
    // Edge battens on every side of the unit cube.
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            m.box(edges, {sx * 0.45, 0, sz * 0.45}, {0.06, 0.5, 0.06});
            m.box(edges, {sx * 0.45, sz * 0.45, 0}, {0.06, 0.06, 0.5});
            m.box(edges, {0, sx * 0.45, sz * 0.45}, {0.5, 0.06, 0.06});
        }
    return m;
}

MeshBuilder lighthouse() {
    MeshBuilder m;
    int white = m.sub("white", pal::cream), red = m.sub("red", pal::red), lamp = m.sub("lamp", pal::sun),
        dark = m.sub("gallery", pal::greyDark);
    // A tapering tower in bands, 8 m high, a gallery, the lamp room and its roof.
    const double bands[] = {0, 1.6, 3.2, 4.8, 6.4, 8.0};
    auto radius = [](double y) { return 1.4 - 0.07 * y; };
    for (int i = 0; i < 5; ++i)
        m.lathe(i % 2 ? red : white, {{radius(bands[i]), bands[i]}, {radius(bands[i + 1]), bands[i + 1]}}, 12, i == 0, false);
    m.lathe(dark, {{1.2, 8.0}, {1.2, 8.15}}, 12, true, true);
    m.lathe(lamp, {{0.6, 8.15}, {0.6, 9.1}}, 8, false, false);
    m.lathe(red, {{0.8, 9.1}, {0.0, 10.0}}, 8, true, false);
    return m;
}

MeshBuilder campfire() {
    MeshBuilder m;
    int logs = m.sub("logs", pal::woodDark), flame = m.sub("flame", pal::orange), core = m.sub("core", pal::goldLight),
        stones = m.sub("stones", pal::grey);
    for (int i = 0; i < 4; ++i) m.box(logs, {0, 0.08, 0}, {0.06, 0.06, 0.42}, kPi * i / 4);
    for (int i = 0; i < 8; ++i) {
        V c = aroundY({0, 0.06, 0.55}, kTwoPi * i / 8);
        m.box(stones, c, {0.09, 0.06, 0.07}, kTwoPi * i / 8);
    }
    m.lathe(flame, {{0.28, 0.1}, {0.2, 0.4}, {0.0, 0.85}}, 6, true, false);
    m.lathe(core, {{0.14, 0.1}, {0.1, 0.3}, {0.0, 0.55}}, 6, false, false, 0.5);
    return m;
}

}  // namespace

void writeMeshes(Output& out) {
    const std::pair<const char*, MeshBuilder> meshes[] = {
        {"barrel", barrel()}, {"barrel_broken", barrelBroken()},
        {"bottle_green", bottle(pal::green)}, {"bottle_blue", bottle(pal::blue)}, {"bottle_red", bottle(pal::red)},
        {"door", door()},     {"stone_ball", stoneBall()},       {"crate", crate()}, {"lighthouse", lighthouse()},
        {"campfire", campfire()},
    };
    for (auto& [name, m] : meshes) out.writeText(std::string("meshes/") + name + ".json", m.json(name).dump() + "\n");
    // A level has thousands of coins: under a tenth of the view's height (about 6 m away) a coin
    // has ten sides, and under a thirtieth (about 20 m) six and no rim edge.
    const std::vector<std::pair<MeshBuilder, double>> coinLevels = {{farCoin(10, true), 0.1}, {farCoin(6, false), 0.03}};
    out.writeText("meshes/coin.json", coin().json("coin", coinLevels).dump() + "\n");
}

}  // namespace assetgen
