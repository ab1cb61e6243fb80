// The UI pieces: buttons, panels, icons, banners, centre pictures and the title.
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Textures.h"

namespace assetgen {

namespace {

using namespace sdf;

const Rgba kShadow = rgba(pal::ink, 0.35);

void button(Canvas& c, Rgb base, double lighter, bool pressed) {
    const double w = c.width(), h = c.height(), r = h * 0.3, drop = pressed ? 1 : 4;
    c.shadow(box(w / 2, h / 2 + drop, w / 2 - 6, h / 2 - 8, r), kShadow, 6);
    const double lift = pressed ? 2 : 0;
    c.fill(box(w / 2, h / 2 - 2 + lift, w / 2 - 6, h / 2 - 8, r), shade(base, 0.72));
    c.fill(box(w / 2, h / 2 - 4 + lift, w / 2 - 10, h / 2 - 12, r - 4),
           vgrad(10, shade(base, lighter * 1.25), h - 14, shade(base, lighter * 0.92)));
    if (!pressed)
        c.fill(box(w / 2, h * 0.3, w / 2 - 22, h * 0.12, h * 0.12), rgba(pal::white, 0.28));
}

void panel(Canvas& c) {
    const double w = c.width(), h = c.height();
    c.shadow(box(w / 2, h / 2 + 5, w / 2 - 10, h / 2 - 10, 30), kShadow, 10);
    c.fill(box(w / 2, h / 2, w / 2 - 10, h / 2 - 10, 30), rgba(pal::brown));
    c.fill(box(w / 2, h / 2, w / 2 - 18, h / 2 - 18, 22), vgrad(18, shade(pal::cream, 1.3), h - 18, rgba(pal::cream)));
    c.fill(ring(box(w / 2, h / 2, w / 2 - 28, h / 2 - 28, 14), 1.5), rgba(pal::gold, 0.7));
}

Sdf heart(double cx, double cy, double r) {
    std::vector<P2> pts;
    for (int i = 0; i < 72; ++i) {
        double t = kTwoPi * i / 72, s = dsin(t);
        double x = 16 * s * s * s;
        double y = 13 * dcos(t) - 5 * dcos(2 * t) - 2 * dcos(3 * t) - dcos(4 * t);
        pts.push_back({cx + x * r / 17, cy - y * r / 17 - r * 0.1});
    }
    return polygon(pts);
}

Sdf rhombus(double cx, double cy, double rx, double ry) {
    return polygon({{cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}});
}

void coin(Canvas& c, double cx, double cy, double r, bool lit = true) {
    Rgb face = lit ? pal::gold : pal::grey, dark = lit ? pal::goldDark : pal::greyDark, light = lit ? pal::goldLight : pal::cream;
    c.fill(circle(cx, cy, r), rgba(dark));
    c.fill(circle(cx, cy - r * 0.04, r * 0.86), vgrad(cy - r, rgba(light), cy + r, rgba(face)));
    c.fill(ring(circle(cx, cy, r * 0.62), r * 0.05), rgba(dark, 0.8));
    // A raised star-like mark in the middle.
    std::vector<P2> star;
    for (int i = 0; i < 10; ++i) {
        double a = kTwoPi * i / 10 - kPi / 2, rr = i % 2 ? r * 0.2 : r * 0.42;
        star.push_back({cx + rr * dcos(a), cy + rr * dsin(a)});
    }
    c.fill(polygon(star), rgba(dark, 0.85));
    c.fill(polyline({{cx - r * 0.55, cy - r * 0.35}, {cx - r * 0.3, cy - r * 0.62}}, r * 0.07), rgba(pal::white, 0.7));
}

void bottle(Canvas& c, Rgb colour, bool empty) {
    const double cx = c.width() / 2.0;
    Sdf body = unite(box(cx, 62, 22, 26, 12), box(cx, 30, 9, 12, 3));
    Sdf shoulders = circle(cx, 44, 18);
    Sdf shape = unite(body, shoulders);
    c.shadow(offset(shape, 0, 3), kShadow, 5);
    c.fill(grow(shape, 4), rgba(empty ? pal::greyDark : pal::brown));
    if (empty) {
        c.fill(shape, rgba(pal::white, 0.35));
        c.fill(ring(box(cx, 62, 16, 20, 8), 1.5), rgba(pal::grey, 0.6));
    } else {
        c.fill(shape, vgrad(20, shade(colour, 1.35), 88, shade(colour, 0.8)));
        // The liquid line and a glass shine.
        c.fill(segment({cx - 20, 50}, {cx + 20, 50}, 1.2), rgba(pal::white, 0.35));
        c.fill(segment({cx - 12, 56}, {cx - 12, 78}, 3), rgba(pal::white, 0.45));
    }
    c.fill(box(cx, 14, 8, 6, 2), rgba(empty ? pal::grey : pal::wood));
}

void roundButton(Canvas& c, Rgb base, double alpha) {
    const double w = c.width(), cx = w / 2, r = w / 2 - 8;
    c.shadow(circle(cx, cx + 3, r), kShadow, 6);
    c.fill(circle(cx, cx, r), shade(base, 0.72, alpha));
    c.fill(circle(cx, cx - 2, r - 4), vgrad(cx - r, shade(base, 1.3, alpha), cx + r, shade(base, 0.95, alpha)));
}

Sdf signalArcs(double cx, double cy, double s) {
    Sdf d = circle(cx, cy, s * 0.12);
    for (int k = 1; k <= 3; ++k) {
        std::vector<P2> arc;
        double rr = s * 0.28 * k;
        for (int i = 0; i <= 16; ++i) {
            double a = -kPi / 2 - 0.8 + 1.6 * i / 16;
            arc.push_back({cx + rr * dcos(a), cy + rr * dsin(a)});
        }
        d = unite(d, polyline(arc, s * 0.07));
    }
    return d;
}

void card(Canvas& c) {
    const double w = c.width(), h = c.height();
    c.shadow(box(w / 2, h / 2 + 5, w / 2 - 10, h / 2 - 10, 28), kShadow, 10);
    c.fill(box(w / 2, h / 2, w / 2 - 10, h / 2 - 10, 28), rgba(pal::brown, 0.95));
    c.fill(box(w / 2, h / 2, w / 2 - 17, h / 2 - 17, 22), vgrad(16, shade(pal::cream, 1.3, 0.96), h - 16, rgba(pal::cream, 0.96)));
}

void caption(Canvas& c, const std::string& text, double cx, double cy, double size, Rgb fillTop, Rgb fillBottom) {
    Sdf t = textShape(text, cx, cy, size, 0.2);
    c.fill(offset(grow(t, size * 0.09), 0, size * 0.06), rgba(pal::ink, 0.35));
    c.fill(grow(t, size * 0.09), rgba(pal::brown));
    c.fill(t, vgrad(cy - size / 2, rgba(fillTop), cy + size / 2, rgba(fillBottom)));
}

Canvas title() {
    Canvas c(1024, 256);
    c.shadow(box(512, 128, 430, 70, 70), rgba(pal::sun, 0.55), 60);
    Sdf t = textShape("GOLD ROAD", 512, 120, 106, 0.22);
    c.fill(offset(grow(t, 12), 0, 8), rgba(pal::ink, 0.4));
    c.fill(grow(t, 12), rgba(pal::brown));
    c.fill(grow(t, 5), rgba(pal::goldDark));
    c.fill(t, vgrad(62, rgba(pal::goldLight), 178, rgba(pal::gold)));
    // A shine along the upper half of the letters.
    c.fill(subtract(t, box(512, 150, 520, 40, 0)), rgba(pal::white, 0.22));
    // The road below the words, narrowing into the distance.
    c.fill(polygon({{300, 236}, {724, 236}, {560, 204}, {464, 204}}), vgrad(204, rgba(pal::goldLight), 236, rgba(pal::goldDark)));
    return c;
}

// The screens' backdrop: a warm sky over low-poly hills, and the gold road into the distance.
Canvas backdrop() {
    Canvas c(960, 540);
    const double horizon = 330;
    c.fill([](double, double) { return -1.0; }, vgrad(0, rgba(pal::skyTop), horizon, rgba(pal::skyHorizon)));
    c.shadow(circle(690, 240, 70), rgba(pal::sun, 0.7), 90);
    c.fill(circle(690, 240, 48), rgba(pal::sun));
    // Hill lines as polygons down to the bottom edge, farther ones paler.
    auto hills = [&](double base, double amp, int teeth, std::uint32_t seed, Rgba colour) {
        std::vector<P2> pts{{0, 540}};
        Rng rng(seed);
        for (int i = 0; i <= teeth; ++i) pts.push_back({960.0 * i / teeth, base - amp * rng.uni()});
        pts.push_back({960, 540});
        c.fill(polygon(pts), colour);
    };
    hills(horizon - 10, 60, 14, 3, mix(rgba(pal::hedge), rgba(pal::fog), 0.6));
    hills(horizon + 20, 45, 10, 4, mix(rgba(pal::grass), rgba(pal::fog), 0.35));
    hills(horizon + 60, 30, 8, 5, rgba(pal::grass));
    c.fill(box(480, 500, 480, 80, 0), vgrad(420, rgba(pal::grass), 540, rgba(pal::grassDark)));
    // A lighthouse on the far hill.
    c.fill(polygon({{150, 300}, {166, 300}, {163, 250}, {153, 250}}), rgba(pal::cream));
    c.fill(box(158, 272, 7, 5, 0), rgba(pal::red));
    c.fill(box(158, 246, 6, 5, 1), rgba(pal::sun));
    c.fill(polygon({{150, 242}, {166, 242}, {158, 232}}), rgba(pal::red));
    // Trees: stacked triangles, darker nearer.
    const double trees[][3] = {{90, 420, 1.0}, {250, 395, 0.7}, {330, 405, 0.8}, {640, 398, 0.7}, {760, 412, 0.9}, {880, 430, 1.1}};
    for (auto& t : trees) {
        double x = t[0], y = t[1], k = t[2];
        c.fill(box(x, y + 8 * k, 4 * k, 10 * k, 1), rgba(pal::woodDark));
        for (int i = 0; i < 3; ++i) {
            double top = y - 60 * k + 16 * k * i, w = (18 + 7 * i) * k;
            c.fill(polygon({{x, top}, {x + w, top + 34 * k}, {x - w, top + 34 * k}}), shade(pal::hedgeDark, 0.9 + 0.08 * i));
        }
    }
    // The road narrows to the horizon; cross lines space out as it comes near.
    const double nearL = 360, nearR = 600, farL = 474, farR = 486, top = horizon + 14;
    auto at = [&](double t) {  // t: 0 far, 1 near
        double y = top + (540 - top) * t;
        return std::pair{farL + (nearL - farL) * t, std::pair{farR + (nearR - farR) * t, y}};
    };
    c.fill(polygon({{farL, top}, {farR, top}, {nearR, 540}, {nearL, 540}}), vgrad(top, rgba(pal::goldLight), 540, rgba(pal::gold)));
    c.fill(ring(polygon({{farL, top}, {farR, top}, {nearR, 540}, {nearL, 540}}), 1.5), rgba(pal::goldDark));
    for (int i = 1; i < 12; ++i) {
        double t = (i / 12.0) * (i / 12.0);
        auto [l, rest] = at(t);
        auto [r, y] = rest;
        c.fill(segment({l, y}, {r, y}, 0.6 + 1.6 * t), rgba(pal::goldDark, 0.8));
    }
    return c;
}

struct Picture {
    std::string name;
    std::string use;
    Canvas canvas;
};

std::vector<Picture> pictures() {
    std::vector<Picture> p;
    auto add = [&](std::string name, std::string use, Canvas c) { p.push_back({std::move(name), std::move(use), std::move(c)}); };

    add("title", "the start screen's title (1024 x 256)", title());
    add("backdrop", "behind the start, description, splash and loading screens", backdrop());
    {
        Canvas c(96, 96);
        roundButton(c, pal::red, 1);
        Sdf x = unite(segment({34, 32}, {62, 60}, 6), segment({62, 32}, {34, 60}, 6));
        c.fill(x, rgba(pal::cream));
        add("close", "closes an ad view or a panel", std::move(c));
    }
    {
        Canvas c(256, 80);
        button(c, pal::orange, 1.0, false);
        add("button", "a button's background; the label is the button's own text (256 x 80)", std::move(c));
    }
    {
        Canvas c(256, 80);
        button(c, pal::orange, 1.12, false);
        add("button_hover", "the button under the mouse", std::move(c));
    }
    {
        Canvas c(256, 80);
        button(c, pal::orange, 0.85, true);
        add("button_pressed", "the button held down", std::move(c));
    }
    {
        Canvas c(256, 256);
        panel(c);
        add("panel", "frame of the pause, information, message and consent panels; scale it in nine slices with 40 px borders", std::move(c));
    }
    {
        Canvas c(768, 432);
        panel(c);
        add("panel_wide", "the same frame at the shape of a pop-up (768 x 432), for painters that stretch pictures", std::move(c));
    }
    for (auto [name, colour] : {std::pair{"green", pal::green}, {"blue", pal::blue}, {"red", pal::red}}) {
        Canvas c(96, 96);
        bottle(c, colour, false);
        add(std::string("bottle_") + name, std::string("the HUD's ") + name + " bottle icon", std::move(c));
    }
    {
        Canvas c(96, 96);
        bottle(c, pal::grey, true);
        add("bottle_empty", "the HUD's bottle icon before any bottle is held", std::move(c));
    }
    for (bool lit : {true, false}) {
        Canvas c(128, 128);
        if (lit) c.shadow(circle(64, 64, 60), rgba(pal::goldLight, 0.8), 14);
        roundButton(c, lit ? pal::orange : pal::grey, 1);
        coin(c, 64, 54, 30, lit);
        Sdf t = textShape("+200", 64, 101, 18, 0.22);
        c.fill(grow(t, 2.5), rgba(lit ? pal::brown : pal::greyDark));
        c.fill(t, rgba(pal::cream, lit ? 1 : 0.7));
        add(lit ? "coin_offer_lit" : "coin_offer_unlit",
            lit ? "the coin offer when a video can pay 200 coins" : "the coin offer while it waits for the clock", std::move(c));
    }
    {
        Canvas c(96, 96);
        roundButton(c, pal::orange, 1);
        c.fill(box(38, 46, 7, 20, 3), rgba(pal::cream));
        c.fill(box(58, 46, 7, 20, 3), rgba(pal::cream));
        add("pause", "the pause button", std::move(c));
    }
    {
        Canvas c(128, 128);
        roundButton(c, pal::orange, 0.75);
        c.fill(polyline({{38, 72}, {64, 46}, {90, 72}}, 8), rgba(pal::cream));
        add("jump", "the on-screen jump button", std::move(c));
    }
    {
        Canvas c(192, 192);
        c.fill(circle(96, 96, 88), rgba(pal::ink, 0.25));
        c.fill(ring(circle(96, 96, 84), 3), rgba(pal::cream, 0.7));
        add("joystick_base", "the on-screen joystick's ring", std::move(c));
    }
    {
        Canvas c(96, 96);
        c.shadow(circle(48, 51, 38), kShadow, 6);
        c.fill(circle(48, 48, 38), vgrad(10, rgba(pal::cream), 86, shade(pal::cream, 0.8)));
        c.fill(ring(circle(48, 48, 36), 2), rgba(pal::brown, 0.6));
        add("joystick_knob", "the on-screen joystick's knob", std::move(c));
    }
    {
        Canvas c(64, 64);
        coin(c, 32, 32, 28);
        add("coin_icon", "beside the coin counter", std::move(c));
    }
    {
        Canvas c(64, 64);
        c.fill(grow(rhombus(32, 32, 22, 28), 3), rgba(pal::brown));
        c.fill(rhombus(32, 32, 22, 28), vgrad(4, shade(pal::red, 1.35), 60, shade(pal::red, 0.8)));
        c.fill(polygon({{32, 10}, {44, 28}, {32, 24}}), rgba(pal::white, 0.4));
        add("life_icon", "beside the lives counter (\"x3\")", std::move(c));
    }
    {
        Canvas c(768, 96);
        c.shadow(box(384, 52, 370, 40, 24), kShadow, 8);
        c.fill(box(384, 48, 370, 40, 24), rgba(pal::brown));
        c.fill(box(384, 46, 364, 34, 20), vgrad(12, shade(pal::red, 1.2), 80, shade(pal::red, 0.85)));
        c.fill(signalArcs(72, 72, 52), rgba(pal::cream));
        c.fill(segment({44, 24}, {96, 76}, 5), rgba(pal::brown));
        c.fill(segment({44, 24}, {96, 76}, 3), rgba(pal::cream));
        Sdf t = textShape("NO CONNECTION", 420, 48, 34, 0.2);
        c.fill(grow(t, 3), rgba(pal::brown));
        c.fill(t, rgba(pal::cream));
        add("no_connection", "the no-connection banner", std::move(c));
    }
    // Centre pictures: a card with an icon and a caption.
    {
        Canvas c(512, 256);
        card(c);
        Sdf h = heart(256, 100, 62);
        c.fill(grow(h, 5), rgba(pal::brown));
        c.fill(h, vgrad(40, shade(pal::red, 1.3), 160, shade(pal::red, 0.85)));
        c.fill(polyline({{250, 48}, {266, 78}, {244, 104}, {264, 132}, {254, 158}}, 6), rgba(pal::cream));
        caption(c, "LIFE LOST", 256, 204, 36, pal::cream, pal::cream);
        add("centre_lost", "centre picture: a life was lost", std::move(c));
    }
    {
        Canvas c(512, 256);
        card(c);
        Sdf h = heart(240, 100, 60);
        c.fill(grow(h, 5), rgba(pal::brown));
        c.fill(h, vgrad(40, shade(pal::red, 1.3), 160, shade(pal::red, 0.85)));
        Sdf plus = unite(segment({318, 70}, {318, 126}, 9), segment({290, 98}, {346, 98}, 9));
        c.fill(grow(plus, 5), rgba(pal::brown));
        c.fill(plus, rgba(pal::green));
        caption(c, "EXTRA LIFE", 256, 204, 36, pal::goldLight, pal::gold);
        add("centre_gotgame", "centre picture: an extra life was granted", std::move(c));
    }
    {
        Canvas c(512, 256);
        card(c);
        coin(c, 236, 100, 58);
        Sdf minus = segment({296, 60}, {338, 60}, 9);
        c.fill(grow(minus, 5), rgba(pal::brown));
        c.fill(minus, rgba(pal::red));
        caption(c, "COINS LOST", 256, 204, 36, pal::cream, pal::cream);
        add("centre_lostcoins", "centre picture: the coins were taken", std::move(c));
    }
    {
        Canvas c(512, 256);
        card(c);
        Sdf r = rhombus(256, 96, 46, 60);
        c.fill(grow(r, 5), rgba(pal::brown));
        c.fill(r, vgrad(36, rgba(pal::grey), 156, rgba(pal::greyDark)));
        Sdf x = unite(segment({230, 70}, {282, 122}, 7), segment({282, 70}, {230, 122}, 7));
        c.fill(x, rgba(pal::red));
        caption(c, "GAME OVER", 256, 204, 38, pal::orange, pal::red);
        add("centre_gameover", "centre picture: the game is over", std::move(c));
    }
    {
        Canvas c(512, 256);
        card(c);
        Sdf cam = unite(box(236, 100, 52, 36, 10), polygon({{290, 100}, {330, 70}, {330, 130}}));
        c.fill(grow(cam, 5), rgba(pal::brown));
        c.fill(cam, vgrad(60, shade(pal::blue, 1.2), 140, shade(pal::blue, 0.85)));
        c.fill(segment({196, 150}, {324, 50}, 8), rgba(pal::brown));
        c.fill(segment({196, 150}, {324, 50}, 5), rgba(pal::red));
        caption(c, "NO VIDEO", 256, 204, 36, pal::cream, pal::cream);
        add("centre_novideo", "centre picture: no video could be shown", std::move(c));
    }
    {
        Canvas c(16, 256);
        c.fill([](double, double) { return -1.0; }, vgrad(0, rgba(pal::skyTop), 256, rgba(pal::skyHorizon)));
        add("sky", "the sky from the zenith (top) to the horizon (bottom)", std::move(c));
    }
    for (auto& t : groundTextures()) p.push_back({t.name, t.use, std::move(t.canvas)});
    return p;
}

}  // namespace

void writePictures(Output& out) {
    std::ostringstream md;
    md << "# Pictures\n\n"
          "Made by `goldroad_assetgen` (tools/assetgen/); do not edit them by hand. A picture widget or a\n"
          "material names a picture by the name in the first column; the file is\n"
          "`assets/pictures/<name>.png` (RGBA). Colours come from the one palette (`assets/palette.json`).\n"
          "The ground textures tile seamlessly.\n\n"
          "| Picture | What it is for | Size |\n|---|---|---|\n";
    for (auto& p : pictures()) {
        out.write("pictures/" + p.name + ".png", p.canvas.png());
        md << "| `" << p.name << "` | " << p.use << " | " << p.canvas.width() << " x " << p.canvas.height() << " |\n";
    }
    out.writeText("pictures/PICTURES.md", md.str());
}

}  // namespace assetgen
