#include "engine/ui/MinimapView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "platform/Minimap.h"
#include "platform/Physics.h"

namespace gold {

const std::vector<std::string>& minimapMarkTags() {
    static const std::vector<std::string> tags{"door1", "door2", "door3", "door4", "bottlegreen", "bottleblue", "bottlered"};
    return tags;
}

MinimapView minimapView(Engine& engine, const SceneObject& widget, Vec2 screen) {
    MinimapView v;
    const auto* map = widget.get<Minimap>();
    if (!map || !(map->reach > 0)) return v;
    v.area = widgetRect(widget, screen);
    const ObjectStore& store = engine.objects();
    const SceneObject* hero = nullptr;
    store.forEach([&](SceneObject& o) {
        if (!hero && store.sceneOf(o) == engine.sceneId() && o.tag() == "player" && o.activeInTree()) hero = &o;
    });
    if (!hero) return v;
    const Vec3 h = hero->transform().position();
    const Vec2 centre = v.area.centre();
    const float half = std::min(v.area.size().x, v.area.size().y) * 0.5f;
    const float k = half / map->reach;  // UI units per metre
    auto onMap = [&](float x, float z) { return Vec2{centre.x + (x - h.x) * k, centre.y + (z - h.z) * k}; };
    v.hasHero = true;
    v.hero = centre;
    const Vec3 f = hero->transform().forward();
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    v.heading = len > 1e-4f ? Vec2{f.x / len, f.z / len} : Vec2{0, 1};

    const auto& tags = minimapMarkTags();
    store.forEach([&](SceneObject& o) {
        if (store.sceneOf(o) != engine.sceneId() || !o.activeInTree() || &o == hero) return;
        if (std::find(tags.begin(), tags.end(), o.tag()) != tags.end()) {
            const Vec3 p = o.transform().position();
            if (std::abs(p.y - h.y) > 8) return;  // another floor (the mazes lie deep below)
            MinimapView::Mark m{onMap(p.x, p.z), o.tag()};
            const Vec2 d = m.at - centre;
            const float out = std::max(std::abs(d.x), std::abs(d.y)) / half;
            if (out > 1) {
                m.at = centre + d * (1 / out);
                m.beyond = true;
            }
            v.marks.push_back(m);
        }
        const auto* box = o.get<BoxCollider>();
        if (!box || !box->enabled() || box->isTrigger()) return;
        // The box's corners seen from above, and its height range.
        const Vec3 s = o.transform().lossyScale(), size = box->size(), c = box->center();
        const Vec3 e{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2, std::abs(size.z * s.z) / 2};
        const Quat q = o.transform().rotation();
        const Vec3 mid = o.transform().position() + q.rotate(c.scaled(s));
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < 8; ++i) {
            const Vec3 w = mid + q.rotate({i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z});
            const float p[3] = {w.x, w.y, w.z};
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
        // Only what stands at the hero's level: not the ceiling above, not the floor below his feet.
        if (hi[1] < h.y - 3 || lo[1] > h.y + 3) return;
        Vec2 a = onMap(lo[0], lo[2]), b = onMap(hi[0], hi[2]);
        // A hedge or a fence a hand thin still shows as a line.
        for (float Vec2::*axis : {&Vec2::x, &Vec2::y})
            if (b.*axis - a.*axis < 2) {
                const float m = (a.*axis + b.*axis) / 2;
                a.*axis = m - 1, b.*axis = m + 1;
            }
        UiRect r{{std::max(a.x, v.area.min.x), std::max(a.y, v.area.min.y)}, {std::min(b.x, v.area.max.x), std::min(b.y, v.area.max.y)}};
        if (r.min.x >= r.max.x || r.min.y >= r.max.y) return;
        v.boxes.push_back({r, hi[1] > h.y + 0.5f});
    });
    // Ground first, walls over it.
    std::stable_partition(v.boxes.begin(), v.boxes.end(), [](const MinimapView::Box& b) { return !b.wall; });
    return v;
}

}  // namespace gold
