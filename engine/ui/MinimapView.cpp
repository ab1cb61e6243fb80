#include "engine/ui/MinimapView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "platform/Mesh.h"
#include "platform/Minimap.h"
#include "platform/Physics.h"

namespace gold {

const std::vector<std::string>& minimapMarkTags() {
    static const std::vector<std::string> tags{"door1", "door2", "door3", "door4", "bottlegreen", "bottleblue", "bottlered"};
    return tags;
}

namespace {

Color hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255, static_cast<float>((rgb >> 8) & 0xff) / 255,
            static_cast<float>(rgb & 0xff) / 255, 1};
}
Color shaded(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The ground pictures' own colours: the palette's colour each is painted in.
const std::map<std::string, Color>& groundColours() {
    static const std::map<std::string, Color> colours{
        {"grass", hex(0x7dbe5a)},        {"ground_sand", hex(0xead098)}, {"water", hex(0x3fa7c9)},
        {"ground_floor", hex(0xccbaa0)}, {"ground_dirt", hex(0x8c6542)}, {"ground_wood", hex(0xb07a45)},
        {"ground_metal", hex(0x8c9aa6)}, {"maze_wall", hex(0x568c4a)},   {"gold_road", hex(0xf2b233)},
    };
    return colours;
}
const Color kWater = hex(0x1f6f99);  // the sea, where no picture says
constexpr Color kGround{0.82f, 0.78f, 0.6f, 0.9f};
constexpr Color kWall{0.2f, 0.3f, 0.16f, 0.95f};

struct Look {
    std::string ground;
    Color color;
};

// How the object looks from above: its first material's picture tinted by the material's colour,
// or the plain colour of a primitive; nothing for a mesh file's own colours or no renderer.
std::optional<Look> lookOf(const SceneObject& o) {
    const auto* r = o.get<Renderer>();
    if (!r || !r->enabled()) return std::nullopt;
    const Material m = r->material(0);
    auto clamp = [](float x) { return std::min(x, 1.0f); };
    if (auto it = groundColours().find(m.texture); it != groundColours().end()) {
        const Color p = it->second;
        return Look{m.texture, {clamp(p.r * m.color.r), clamp(p.g * m.color.g), clamp(p.b * m.color.b), 1}};
    }
    if (m.texture.empty() && !o.get<MeshHolder>() && meshes::isPrimitive(r->mesh))
        return Look{"", {clamp(m.color.r), clamp(m.color.g), clamp(m.color.b), 1}};
    return std::nullopt;
}

struct Solid {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    std::optional<Look> look;
    bool water = false;
};

bool sameBoxes(const std::vector<MinimapView::Box>& a, const std::vector<MinimapView::Box>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.rect.min == y.rect.min && x.rect.max == y.rect.max && x.wall == y.wall && x.top == y.top &&
               x.underWater == y.underWater && x.color == y.color && x.ground == y.ground;
    });
}

// What an object's box and look were worked out from, so that an object that neither moved nor
// changed them is not worked out again: the level's boxes stand still while the hero walks.
struct Seen {
    bool taken = false;
    bool active = false;
    std::uint64_t moved = 0;  // the transform's version
    std::string tag;
    const BoxCollider* box = nullptr;
    bool boxOn = false, trigger = false;
    Vec3 size, center;
    const Renderer* renderer = nullptr;
    bool rendererOn = false;
    std::size_t materials = 0;
    Color color;           // the first material's, else the renderer's own
    std::string texture;   // the first material's
    std::string mesh, asset;  // without materials: what the look comes from
    const MeshHolder* holder = nullptr;
    bool mark = false;
    std::optional<Solid> solid;  // none: nothing the map draws
};

// Whether `o` still reads as `s` was taken from it. Its components are the ones `s` points to:
// a component is never taken off a live object, and one put on moves the tree's stamp, which
// starts the candidates afresh.
bool unchanged(const Seen& s, const SceneObject& o) {
    if (s.active != o.activeInTree() || s.moved != o.transform().version() || s.tag != o.tag()) return false;
    if (const BoxCollider* box = s.box;
        box && (s.boxOn != box->enabled() || s.trigger != box->isTrigger() || !(s.size == box->size()) || !(s.center == box->center())))
        return false;
    const Renderer* r = s.renderer;
    if (!r) return true;
    if (s.rendererOn != r->enabled() || s.materials != r->materials.size()) return false;
    if (r->materials.empty()) return s.color == r->color && s.mesh == r->mesh && (!s.holder || s.asset == s.holder->asset());
    return s.color == r->materials[0].color && s.texture == r->materials[0].texture;
}

// The box of `o` seen from above and its height range, as the map draws it, or none.
std::optional<Solid> solidOf(const SceneObject& o) {
    const auto* box = o.get<BoxCollider>();
    if (!box || !box->enabled()) return std::nullopt;
    const bool ocean = o.tag() == "ocean";
    const std::optional<Look> look = lookOf(o);
    const bool water = box->isTrigger() && (ocean || (look && look->ground == "water"));
    if (box->isTrigger() && !water) return std::nullopt;
    // The box's corners seen from above, and its height range.
    const Vec3 s = o.transform().lossyScale(), size = box->size(), c = box->center();
    const Vec3 e{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2, std::abs(size.z * s.z) / 2};
    const Quat q = o.transform().rotation();
    const Vec3 mid = o.transform().position() + q.rotate(c.scaled(s));
    Solid b;
    for (int i = 0; i < 8; ++i) {
        const Vec3 w = mid + q.rotate({i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z});
        const float p[3] = {w.x, w.y, w.z};
        for (int a = 0; a < 3; ++a) b.lo[a] = std::min(b.lo[a], p[a]), b.hi[a] = std::max(b.hi[a], p[a]);
    }
    b.look = look;
    if (water && !look) b.look = Look{"water", kWater};
    b.water = water;
    return b;
}

void take(Seen& s, const SceneObject& o) {
    s.taken = true;
    s.active = o.activeInTree();
    s.moved = o.transform().version();
    s.tag = o.tag();
    const auto& tags = minimapMarkTags();
    s.mark = std::find(tags.begin(), tags.end(), s.tag) != tags.end();
    s.box = o.get<BoxCollider>();
    if (s.box) {
        s.boxOn = s.box->enabled();
        s.trigger = s.box->isTrigger();
        s.size = s.box->size();
        s.center = s.box->center();
    }
    s.renderer = o.get<Renderer>();
    s.holder = o.get<MeshHolder>();
    if (const Renderer* r = s.renderer) {
        s.rendererOn = r->enabled();
        s.materials = r->materials.size();
        s.color = r->materials.empty() ? r->color : r->materials[0].color;
        s.texture = r->materials.empty() ? std::string{} : r->materials[0].texture;
        s.mesh = r->materials.empty() ? r->mesh : std::string{};
        s.asset = r->materials.empty() && s.holder ? s.holder->asset() : std::string{};
    }
    s.solid = s.active ? solidOf(o) : std::nullopt;
}

// What a map may show, kept between frames: the hero, the objects with a box collider and the
// marked ones, active in the current scene. Walking every object of a level each frame costs
// more than the rest of the map.
struct Candidates {
    const Engine* engine = nullptr;
    std::uint32_t scene = 0;
    std::uint64_t stamp = 0;
    ObjectId hero;
    std::vector<ObjectId> objects;
    std::vector<Seen> seen;  // of each of `objects`
    // The layout holds while nothing seen changes and the hero stays at the height it was laid
    // out for, or between the nearest heights past which a box would come onto or leave his
    // level, or turn wall or ground.
    float heroY = 0, heroLow = 0, heroHigh = 0;
    std::shared_ptr<const std::vector<MinimapView::Box>> layout;
};

Candidates& candidates(Engine& engine) {
    static Candidates c;
    const ObjectStore& store = engine.objects();
    const std::uint64_t stamp = ObjectStore::treeStamp();
    if (c.engine == &engine && c.scene == engine.sceneId() && c.stamp == stamp) return c;
    c = Candidates{};
    c.engine = &engine;
    c.scene = engine.sceneId();
    c.stamp = stamp;
    const auto& tags = minimapMarkTags();
    store.forEach([&](SceneObject& o) {
        if (store.sceneOf(o) != engine.sceneId() || !o.activeInTree()) return;
        if (c.hero.generation == 0 && o.tag() == "player") {
            c.hero = o.id();
            return;
        }
        if (o.get<BoxCollider>() || std::find(tags.begin(), tags.end(), o.tag()) != tags.end()) c.objects.push_back(o.id());
    });
    c.seen.resize(c.objects.size());
    return c;
}

// The still layout of the boxes at the hero's height `y`, the higher over the lower (a pool over
// the sand, the sand over the sea), walls over all; and the heights of the hero it holds for.
std::vector<MinimapView::Box> layoutAt(const Candidates& c, float y, float& low, float& high) {
    low = -std::numeric_limits<float>::infinity();
    high = std::numeric_limits<float>::infinity();
    bool onEdge = false;
    std::vector<const Solid*> solids;
    for (const Seen& s : c.seen) {
        if (!s.solid) continue;
        const Solid& b = *s.solid;
        // Only what stands at the hero's level: not the ceiling above, not the floor below his feet.
        const bool onLevel = !(b.hi[1] < y - 3 || b.lo[1] > y + 3);
        // Each box changes at these heights of the hero: onto or off his level, wall or ground;
        // a centimetre is kept off each, for the rounding of the tests above.
        constexpr float kMargin = 0.01f;
        for (float edge : {b.hi[1] + 3, b.lo[1] - 3, b.hi[1] - 0.5f}) {
            if (edge - kMargin > y) high = std::min(high, edge - kMargin);
            else if (edge + kMargin < y) low = std::max(low, edge + kMargin);
            else onEdge = true;
        }
        if (onLevel) solids.push_back(&b);
    }
    if (onEdge) low = high = y;  // it holds for this height alone
    std::vector<const Solid*> waters;
    for (const Solid* b : solids)
        if (b->water) waters.push_back(b);
    std::vector<MinimapView::Box> layout;
    layout.reserve(solids.size());
    for (const Solid* bp : solids) {
        const Solid& b = *bp;
        MinimapView::Box box;
        box.rect = {{b.lo[0], b.lo[2]}, {b.hi[0], b.hi[2]}};
        box.wall = !b.water && b.hi[1] > y + 0.5f;
        box.top = b.hi[1];
        box.ground = b.look ? b.look->ground : "";
        // A ground whose top lies under a water's surface (the sea's floor) shows as that water.
        const Solid* over = nullptr;
        const float x = (b.lo[0] + b.hi[0]) / 2, z = (b.lo[2] + b.hi[2]) / 2;
        for (const Solid* w : waters)
            if (w != &b && w->hi[1] > b.hi[1] && x >= w->lo[0] && x <= w->hi[0] && z >= w->lo[2] && z <= w->hi[2]) over = w;
        box.underWater = over && !b.water;
        if (box.underWater) box.color = over->look->color;
        else if (b.look) box.color = box.wall ? shaded(b.look->color, 0.8f) : b.look->color;
        else box.color = box.wall ? kWall : kGround;
        box.color.a = box.wall ? 0.95f : 0.9f;
        layout.push_back(std::move(box));
    }
    std::stable_sort(layout.begin(), layout.end(), [&](const auto& a, const auto& b) {
        return a.wall != b.wall ? b.wall : a.top < b.top;
    });
    return layout;
}

}  // namespace

UiRect mapRect(const UiRect& m, Vec2 origin, Vec2 centre, float k) {
    Vec2 a = centre + (m.min - origin) * k, c = centre + (m.max - origin) * k;
    for (float Vec2::*axis : {&Vec2::x, &Vec2::y})
        if (c.*axis - a.*axis < 2) {
            const float mid = (a.*axis + c.*axis) / 2;
            a.*axis = mid - 1, c.*axis = mid + 1;
        }
    return {a, c};
}

MinimapView minimapView(Engine& engine, const SceneObject& widget, Vec2 screen, bool clipped) {
    MinimapView v;
    const auto* map = widget.get<Minimap>();
    if (!map || !(map->reach > 0)) return v;
    v.area = widgetRect(widget, screen);
    const ObjectStore& store = engine.objects();
    Candidates& found = candidates(engine);
    const SceneObject* hero = store.get(found.hero);
    if (!hero || hero->isDestroyed() || !hero->activeInTree() || hero->tag() != "player") return v;
    const Vec3 h = hero->transform().position();
    const Vec2 centre = v.area.centre();
    const float half = std::min(v.area.size().x, v.area.size().y) * 0.5f;
    const float k = half / map->reach;  // UI units per metre
    v.unitsPerMetre = k;
    v.origin = {h.x, h.z};
    auto onMap = [&](float x, float z) { return Vec2{centre.x + (x - h.x) * k, centre.y + (z - h.z) * k}; };
    v.hasHero = true;
    v.hero = centre;
    const Vec3 f = hero->transform().forward();
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    v.heading = len > 1e-4f ? Vec2{f.x / len, f.z / len} : Vec2{0, 1};

    bool changed = false;
    for (std::size_t i = 0; i < found.objects.size(); ++i) {
        const SceneObject* o = store.get(found.objects[i]);
        Seen& seen = found.seen[i];
        if (!o || o->isDestroyed()) {
            changed = changed || seen.active || seen.solid;
            seen = Seen{};
            continue;
        }
        if (!seen.taken || !unchanged(seen, *o)) {
            const bool had = seen.solid.has_value();
            take(seen, *o);
            changed = changed || had || seen.solid;  // a trigger that turns (a coin) changes nothing drawn
        }
        if (!seen.active || !seen.mark) continue;
        const Vec3 p = o->transform().position();
        if (std::abs(p.y - h.y) > 8) continue;  // another floor (the mazes lie deep below)
        MinimapView::Mark m{onMap(p.x, p.z), seen.tag};
        const Vec2 d = m.at - centre;
        const float out = std::max(std::abs(d.x), std::abs(d.y)) / half;
        if (out > 1) {
            m.at = centre + d * (1 / out);
            m.beyond = true;
        }
        v.marks.push_back(m);
    }
    if (changed || !found.layout || !(h.y == found.heroY || (found.heroLow < h.y && h.y < found.heroHigh))) {
        found.heroY = h.y;
        std::vector<MinimapView::Box> layout = layoutAt(found, h.y, found.heroLow, found.heroHigh);
        if (!found.layout || !sameBoxes(*found.layout, layout))
            found.layout = std::make_shared<const std::vector<MinimapView::Box>>(std::move(layout));
    }
    v.layout = found.layout;
    if (!clipped) return v;
    for (const MinimapView::Box& b : *v.layout) {
        const UiRect m = mapRect(b.rect, v.origin, centre, k);
        const UiRect r{{std::max(m.min.x, v.area.min.x), std::max(m.min.y, v.area.min.y)},
                       {std::min(m.max.x, v.area.max.x), std::min(m.max.y, v.area.max.y)}};
        if (r.min.x >= r.max.x || r.min.y >= r.max.y) continue;
        MinimapView::Box box = b;
        box.rect = r;
        v.boxes.push_back(std::move(box));
    }
    return v;
}

}  // namespace gold
