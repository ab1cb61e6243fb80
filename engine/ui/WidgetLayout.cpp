/*
 * Works out where widgets sit, in what order they are drawn and which one a pointer meets.
 * widgetsInDrawOrder keeps its walk of the object trees until the engine, the scene or the tree
 * stamp changes. hitTest goes through that list backwards, so what is drawn on top is asked first,
 * and tests the point against widgetRect. Rects are not cached: they follow the screen size passed
 * in.
 */
#include "engine/ui/WidgetLayout.h"

#include <algorithm>

#include "engine/Engine.h"
#include "platform/Joystick.h"
#include "platform/Registry.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

UiRect widgetRect(const SceneObject& object, Vec2 screen) {
    WidgetRect fallback;
    const WidgetRect* r = object.get<WidgetRect>();
    if (!r) r = &fallback;
    // Each axis decides for itself: a stretch above 0 is a share of the screen and replaces the
    // size, so 0.5 on a 1280 wide screen gives 640.
    Vec2 size{r->stretch.x > 0 ? r->stretch.x * screen.x : r->size.x, r->stretch.y > 0 ? r->stretch.y * screen.y : r->size.y};
    // The anchor is a share of the screen and the offset leads from there to the rect's centre.
    // Anchor (0.5, 0), offset (0, 50) and size 200 x 60 on 1280 x 720 give (540, 20) to (740, 80).
    Vec2 c = Vec2{r->anchor.x * screen.x, r->anchor.y * screen.y} + r->offset;
    return {c - size * 0.5f, c + size * 0.5f};
}

float panelBorder(const std::string& picture) { return picture == "panel" ? 40.0f : 0.0f; }

UiRect statsLineRect(Vec2) { return {{8, 8}, {420, 40}}; }

// Asked of every object several times a frame: the registered type answers without a cast.
bool isWidget(const SceneObject& o) {
    for (auto& c : o.components()) {
        Component* p = c.get();
        if (const TypeInfo* t = p->type()) {
            if (t->onScreen) return true;
            // A registered type has the last word on its component; the casts below serve
            // components without one.
            continue;
        }
        if (dynamic_cast<WidgetRect*>(p) || dynamic_cast<TextWidget*>(p) || dynamic_cast<PictureWidget*>(p) ||
            dynamic_cast<Button*>(p) || dynamic_cast<Joystick*>(p))
            return true;
    }
    return false;
}

namespace {
struct DrawOrderCache {
    const Engine* engine = nullptr;
    std::uint32_t scene = 0;
    std::uint64_t stamp = 0;
    std::vector<SceneObject*> widgets;
};

std::vector<SceneObject*> walkWidgets(Engine& engine) {
    ObjectStore& store = engine.objects();
    const auto scene = engine.sceneId();
    std::vector<SceneObject*> roots;
    store.forEach([&](SceneObject& o) {
        const auto s = store.sceneOf(o);
        if ((s == scene || s == kOverlayScene) && !o.parent()) roots.push_back(&o);
    });
    // The overlay's after the scene's, each in creation order.
    std::sort(roots.begin(), roots.end(), [&](SceneObject* a, SceneObject* b) {
        const bool ao = store.sceneOf(*a) == kOverlayScene, bo = store.sceneOf(*b) == kOverlayScene;
        // True when just b is in the overlay, which puts a first.
        if (ao != bo) return bo;
        return store.serialOf(*a) < store.serialOf(*b);
    });
    std::vector<SceneObject*> out;
    // Depth first; an inactive object hides its whole subtree.
    auto visit = [&](auto& self, SceneObject& o) -> void {
        // The object's own flag is enough, because the walk never gets below an inactive parent.
        if (!o.activeFlag()) return;
        // An object that is no widget is left out of the list, but its children are still visited.
        if (isWidget(o)) out.push_back(&o);
        for (ObjectId id : o.children())
            if (SceneObject* c = resolve(id)) self(self, *c);
    };
    for (SceneObject* r : roots) visit(visit, *r);
    return out;
}
}  // namespace

std::vector<SceneObject*> widgetsInDrawOrder(Engine& engine) {
    // One entry, shared by all callers. Its raw pointers are reused only while the stamp is
    // unchanged, and callers get a copy of the list, so a rebuild doesn't disturb a loop already
    // running.
    static DrawOrderCache cache;
    const std::uint64_t stamp = ObjectStore::treeStamp();
    if (cache.engine != &engine || cache.scene != engine.sceneId() || cache.stamp != stamp) {
        cache.widgets = walkWidgets(engine);
        cache.engine = &engine;
        cache.scene = engine.sceneId();
        cache.stamp = stamp;
    }
    return cache.widgets;
}

Hit hitTest(Engine& engine, Vec2 p) {
    const Vec2 screen = engine.input().screenSize();
    auto list = widgetsInDrawOrder(engine);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        SceneObject& o = **it;
        if (!widgetRect(o, screen).contains(p)) continue;
        // An enabled button decides before scripts on the same object, even when it is not
        // interactable. A disabled one is passed over, and the object's scripts and picture are
        // asked.
        if (auto* b = o.get<Button>(); b && b->enabled())
            return {&o, b->interactable ? HitKind::Button : HitKind::Blocked};
        for (auto* s : o.getAll<Script>())
            if (s->enabled()) return {&o, HitKind::Scripts};
        // Labels let pointers through; pictures (panels, backgrounds) stop them.
        if (auto* pic = o.get<PictureWidget>(); pic && pic->enabled()) return {&o, HitKind::Blocked};
    }
    return {};
}

}  // namespace gold
