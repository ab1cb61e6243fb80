/*
 * Measures the widgets of loaded scenes at several screen shapes and reports in plain sentences
 * what overflows, sticks out or overlaps. For each scene, runLayout builds an engine on a scratch
 * data folder, loads the scene, puts the window's overlays over it, and calls layoutFaults for
 * every aspect, again for each look of the overlays. layoutFaults first flattens the widgets into
 * a list of pieces in UI units, then runs its panel, HUD, overlay and frame-rate tests on that
 * list. The language of the texts is shared state, so it is set before any measuring and reset
 * when runLayout returns.
 */
#include "app/check/ScreenLayout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include "app/GameSetup.h"
#include "app/SceneFiles.h"
#include "app/check/FontMetrics.h"
#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "engine/SceneLoader.h"
#include "engine/ui/DesktopOverlays.h"
#include "engine/ui/TextWrap.h"
#include "engine/ui/Translation.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Settings.h"
#include "platform/Widgets.h"

namespace gold::check {

namespace {

const char* kHudTag = "canvasinitial";

std::string quoted(const SceneObject& o) { return "\"" + o.name() + "\""; }

// Prints whole units, so rectangles that differ by a small fraction usually give the same text,
// which matters where runLayout drops repeated faults by comparing strings.
std::string show(const UiRect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)-(%.0f, %.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
    return buf;
}

// Touching edges count as inside. With an outer left edge at 0, an inner one at -0.4 passes and
// one at -0.6 fails.
bool inside(const UiRect& in, const UiRect& out) {
    constexpr float e = 0.5f;  // half a unit: what rounding to pixels may move
    return in.min.x >= out.min.x - e && in.min.y >= out.min.y - e && in.max.x <= out.max.x + e && in.max.y <= out.max.y + e;
}

// Here the slack works the other way: two boxes must share more than half a unit on both axes. If
// `a` ends at 100, a `b` starting at 99.6 only touches it, while one starting at 99 overlaps.
bool overlap(const UiRect& a, const UiRect& b) {
    constexpr float e = 0.5f;
    return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e && b.min.y < a.max.y - e;
}

// Callers use this to let pieces in the same place off the overlap test, since such pieces take
// turns.
bool same(const UiRect& a, const UiRect& b) {
    auto near = [](float x, float y) { return std::abs(x - y) < 0.5f; };
    return near(a.min.x, b.min.x) && near(a.min.y, b.min.y) && near(a.max.x, b.max.x) && near(a.max.y, b.max.y);
}

const SceneObject* rootOf(const SceneObject& o) {
    const SceneObject* r = &o;
    while (r->parent()) r = r->parent();
    return r;
}

// The search starts at the object itself, so the tagged object counts as well as all it holds.
bool under(const SceneObject& o, const char* tag) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->tag() == tag) return true;
    return false;
}

// Where the text of a box is drawn: its lines centred in the box, as the painter lays them.
struct Drawn {
    UiRect extent;
    float widest = 0;
    std::size_t lines = 0;
};
// The font measures in pixels, so the size is scaled up for measuring and the results divided back
// into units. The extent is centred and not clipped: 120 units of text in a box from 0 to 200
// gives 40 to 160, and text too tall for the box reaches past it, which is what callers test for.
Drawn drawnText(const std::string& s, const UiRect& box, float sizeUnits, float scale, const FontMetrics& font) {
    const float px = sizeUnits * scale;
    auto width = [&](const std::string& t) { return font.width(t, px) / scale; };
    const auto lines = text::wrapLines(s, box.size().x, width);
    Drawn d;
    d.lines = lines.size();
    for (const auto& l : lines) d.widest = std::max(d.widest, width(l));
    const float h = font.lineHeight(px) / scale * static_cast<float>(lines.size());
    const Vec2 c = box.centre();
    d.extent = {{c.x - d.widest / 2, c.y - h / 2}, {c.x + d.widest / 2, c.y + h / 2}};
    return d;
}

struct Piece {
    const SceneObject* object;
    UiRect rect;     // what it covers: a text's drawn lines, a picture's or a button's box
    bool panel = false;
    float border = 0;       // a panel's: what it holds stays this far inside its edges
    bool backdrop = false;  // covers the whole screen
    bool overlay = false;   // one of the window's own panels, drawn over the scene
};

// A plain picture framed by thin pictures of its own along its edges (the window's panels)
// holds what stands beside it inside that frame: the frame's width, else 0.
float frameOf(const ObjectStore& store, const SceneObject& o, const UiRect& box, Vec2 screen) {
    float frame = 0;
    // A strip is thin when its shorter side is at most a quarter of the box's shorter side: up to
    // 50 units in a box of 400 by 200. Larger child pictures are content, not frame.
    const float small = std::min(box.size().x, box.size().y) / 4;
    for (ObjectId id : o.children()) {
        const SceneObject* c = store.get(id);
        if (!c || !c->get<PictureWidget>()) continue;
        const UiRect r = widgetRect(*c, screen);
        const float t = std::min(r.size().x, r.size().y);
        // Lying along one edge is enough, so a frame may be made of four separate strips; the
        // thickest one sets the border.
        const bool onEdge = std::abs(r.min.x - box.min.x) < 0.5f || std::abs(r.max.x - box.max.x) < 0.5f ||
                            std::abs(r.min.y - box.min.y) < 0.5f || std::abs(r.max.y - box.max.y) < 0.5f;
        if (t > 0 && t <= small && onEdge && inside(r, box)) frame = std::max(frame, t);
    }
    return frame;
}

// Unlike under(), this starts at the parent, so an object is not below itself.
bool below(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

const std::vector<Aspect>& layoutAspects() {
    static const std::vector<Aspect> a{{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"21:9", 2520, 1080}, {"19.5:9", 2340, 1080}};
    return a;
}

std::vector<std::string> layoutFaults(Engine& engine, const Aspect& aspect, const FontMetrics& font) {
    const float scale = uiScale(aspect.w, aspect.h);
    // From here on all is in UI units, pixels divided by the scale. At a scale of 1.5, 1280 by 720
    // pixels would be a screen of about 853 by 480.
    const Vec2 screen{static_cast<float>(aspect.w) / scale, static_cast<float>(aspect.h) / scale};
    const UiRect whole{{0, 0}, screen};
    std::vector<std::string> faults;
    const std::string at = std::string(" at ") + aspect.name;
    auto fault = [&](const std::string& f) { faults.push_back(f + at); };

    std::vector<Piece> pieces;
    engine.objects().forEach([&](SceneObject& o) {
        const auto scene = engine.objects().sceneOf(o);
        if ((scene != engine.sceneId() && scene != kOverlayScene) || !isWidget(o)) return;
        // The scene's screens all count, shown or not; the window's panels as they show now.
        if (scene == kOverlayScene && !o.activeInTree()) return;
        const UiRect box = widgetRect(o, screen);
        const auto* pic = o.get<PictureWidget>();
        const auto* t = o.get<TextWidget>();
        const auto* b = o.get<Button>();
        Piece p{&o, box};
        // The border comes from the picture's image or, when it names none, from the strips
        // framing it. Without a picture it is 0, and a piece with no border is not treated as a
        // panel.
        p.border = pic ? std::max(panelBorder(pic->image), pic->image.empty() ? frameOf(engine.objects(), o, box, screen) : 0.0f) : 0;
        p.panel = p.border > 0;
        // A piece that covers the whole screen may reach past its edges without a fault, and it is
        // left out of the pair tests below.
        p.backdrop = inside(whole, box);
        p.overlay = scene == kOverlayScene;
        if (!inside(box, whole) && !p.backdrop) fault(quoted(o) + " " + show(box) + " leaves the screen " + show(whole));
        if (t && !t->text.empty()) {
            const Drawn d = drawnText(shown(t->text), box, static_cast<float>(t->fontSize), scale, font);
            if (d.widest > box.size().x + 0.5f || d.extent.size().y > box.size().y + 0.5f)
                fault(quoted(o) + ": its text (" + std::to_string(d.lines) + " lines, " + show(d.extent) +
                      ") runs out of its box " + show(box));
            // A bare text takes up only its drawn lines, so the empty part of a generous box does
            // not clash with neighbours. With a picture or button the whole box is drawn, so it
            // stays.
            if (!pic && !b) p.rect = d.extent;
        }
        if (b && !b->label.empty()) {
            // As the painter draws a label: a little inside the button, at most 26 units high.
            const float size = std::min(box.size().y * 0.42f, 26.0f);
            // Six units are kept free on each side: a button 100 wide leaves 88 for its label. A
            // button 50 high gets a label size of 21, and the cap of 26 takes over from about 62.
            const UiRect room{{box.min.x + 6, box.min.y}, {box.max.x - 6, box.max.y}};
            const Drawn d = drawnText(shown(b->label), room, size, scale, font);
            if (d.widest > room.size().x + 0.5f || d.extent.size().y > room.size().y + 0.5f)
                fault(quoted(o) + ": its label \"" + shown(b->label) + "\" runs out of the button " + show(box));
        }
        pieces.push_back(p);
    });
    // Faults come out in the order of the objects' serials, whatever order the visit took. The
    // sort must stay ahead of the tests below, which keep pointers into this list.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
        return engine.objects().serialOf(*a.object) < engine.objects().serialOf(*b.object);
    });

    // A panel holds what stands beside it under the same parent, and all below those.
    for (const Piece& panel : pieces) {
        if (!panel.panel) continue;
        const float border = panel.border;
        // A panel from (0, 0) to (300, 200) with a border of 12 leaves (12, 12) to (288, 188) for
        // what it holds.
        const UiRect innerRect{panel.rect.min + Vec2{border, border}, panel.rect.max - Vec2{border, border}};
        const SceneObject* parent = panel.object->parent();
        if (!parent) continue;  // a panel at the top of the scene holds nothing beside it
        std::vector<const Piece*> held;
        for (const Piece& p : pieces) {
            if (&p == &panel || p.backdrop || below(*p.object, *panel.object)) continue;  // its own frame
            // Climbing from the piece's parent finds the panel's siblings and everything beneath
            // them, at any depth.
            for (const SceneObject* q = p.object->parent(); q; q = q->parent())
                if (q == parent) {
                    held.push_back(&p);
                    break;
                }
        }
        for (const Piece* p : held) {
            const bool isText = p->object->get<TextWidget>() && !p->object->get<TextWidget>()->text.empty() &&
                                !p->object->get<Button>() && !p->object->get<PictureWidget>();
            // Leaving the panel is tested first and the inner border only after it, so a piece
            // gets at most one of the two faults per panel.
            if (!inside(p->rect, panel.rect))
                fault(quoted(*p->object) + " " + show(p->rect) + " sticks out of its panel " + quoted(*panel.object) + " " +
                      show(panel.rect));
            else if (!inside(p->rect, innerRect))
                fault(quoted(*p->object) + (isText ? ": its text " : " ") + show(p->rect) + " runs over the inner border " +
                      show(innerRect) + " of " + quoted(*panel.object));
        }
        // Each pair is compared once. Panels are passed over because they are meant to have other
        // pieces lying on them.
        for (std::size_t i = 0; i < held.size(); ++i)
            for (std::size_t j = i + 1; j < held.size(); ++j)
                if (!same(held[i]->rect, held[j]->rect) && overlap(held[i]->rect, held[j]->rect) && !held[i]->panel &&
                    !held[j]->panel)
                    fault(quoted(*held[i]->object) + " " + show(held[i]->rect) + " and " + quoted(*held[j]->object) + " " +
                          show(held[j]->rect) + " overlap on " + quoted(*panel.object));
    }

    // The in-play HUD and the lone widgets at the top of the scene (the clock) show together;
    // pieces in the same place take turns (the bottle icons, the lit and unlit offer).
    std::vector<const Piece*> hud;
    for (const Piece& p : pieces)
        if (!p.backdrop && !p.panel && (under(*p.object, kHudTag) || (!p.object->parent() && p.object->children().empty() &&
                                                                        p.object->get<TextWidget>() && rootOf(*p.object)->activeFlag())))
            hud.push_back(&p);
    for (std::size_t i = 0; i < hud.size(); ++i)
        for (std::size_t j = i + 1; j < hud.size(); ++j)
            if (!same(hud[i]->rect, hud[j]->rect) && overlap(hud[i]->rect, hud[j]->rect))
                fault("the HUD's " + quoted(*hud[i]->object) + " " + show(hud[i]->rect) + " and " + quoted(*hud[j]->object) + " " +
                      show(hud[j]->rect) + " overlap");
    // A widget of the window's that stands alone over the scene (the Options button) covers
    // nothing of the scene's screens.
    for (const Piece& w : pieces) {
        if (!w.overlay || w.backdrop || w.panel) continue;
        bool modal = false;  // a panel of the window's covers the scene on purpose
        // A full-screen piece under the same root marks the widget as part of a covering screen,
        // so it may hide the scene.
        for (const Piece& q : pieces)
            modal = modal || (q.overlay && q.backdrop && rootOf(*q.object) == rootOf(*w.object));
        if (modal) continue;
        for (const Piece& p : pieces)
            if (!p.overlay && !p.backdrop && overlap(w.rect, p.rect))
                fault("the window's " + quoted(*w.object) + " " + show(w.rect) + " covers " + quoted(*p.object) + " " +
                      show(p.rect));
    }
    const UiRect stats = statsLineRect(screen);
    // Panels and overlay pieces count here too; only backdrops may lie under the frame-rate box.
    for (const Piece& p : pieces)
        if (!p.backdrop && overlap(p.rect, stats))
            fault("the frame-rate box " + show(stats) + " covers " + quoted(*p.object) + " " + show(p.rect));
    return faults;
}

int runLayout(const std::vector<std::string>& scenes, const LayoutOptions& options, std::ostream& out) {
    namespace fs = std::filesystem;
    // The texts as a player of that language reads them.
    struct ShownLanguage {
        // Runs on every way out, early returns included, so the language does not leak into later
        // work in the process.
        ~ShownLanguage() { setShownLanguage(Catalogue{}); }
    } restore;
    if (!options.language.empty() && options.language != "en") {
        try {
            setShownLanguage(Catalogue::load(gameDataDir() / "assets" / "lang" / (options.language + ".json")));
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            return 2;
        }
    }
    // A missing scene does not stop the others from being measured.
    bool sound = true, missing = false;
    for (const std::string& given : scenes) {
        const auto argument = resolveSceneArgument(given, options.scenesDir, out);
        if (!argument) {
            missing = true;
            continue;
        }
        const std::string& scene = argument->scene;
        const std::string& scenesDir = argument->scenesDir;
        std::error_code ec;
        const GameOptions o = scratchGameOptions("layout", scenesDir, options.settingsFile);
        const fs::path data = o.dataDir;
        std::vector<std::string> faults;
        try {
            auto engine = makeGameEngine(o);
            const std::string fontFile =
                options.fontFile.empty() ? engine->settings().getString("ui.font") : options.fontFile;
            // Held outside the inner try so the font outlives it. A font that fails to load ends
            // the whole run with 2, since no scene could be measured.
            std::optional<FontMetrics> font;
            try {
                font.emplace(fontFile);
            } catch (const std::exception& e) {
                out << e.what() << "\n";
                fs::remove_all(data, ec);
                return 2;
            }
            const fs::path file = engine->loader().pathOf(scene);
            std::ifstream in(file, std::ios::binary);
            // Opening a stream does not throw by itself; this turns an unreadable file into a
            // fault of this scene, giving exit code 1.
            if (!in) throw std::runtime_error(file.string() + ": cannot be read");
            std::stringstream text;
            text << in.rdbuf();
            engine->loadFromText(text.str(), file.string(), scene);
            // The window's panels over this scene, each way they show; a fault of the scene's
            // own is told once.
            DesktopOptions panelOptions;
            DesktopOverlays overlays(*engine, panelOptions, [] {}, engine->settings().getString("scenes.start_screen"));
            overlays.setLanguages(availableLanguages(gameDataDir() / "assets" / "lang"));
            std::set<std::string> told;
            auto measure = [&] {
                // Fault texts name their aspect, so one problem at two aspects is told twice, but
                // only once however many overlay looks repeat it.
                for (const Aspect& a : layoutAspects())
                    for (auto& f : layoutFaults(*engine, a, *font))
                        if (told.insert(f).second) faults.push_back(scene + ": " + f);
            };
            measure();
            overlays.eachLook([&](const std::string&) { measure(); });
        } catch (const std::exception& e) {
            // Faults found before the exception are kept and printed along with it.
            faults.push_back(scene + ": " + e.what());
        }
        // The engine is already gone here, as it lived inside the try. With the error code passed,
        // a failed removal does not change the result.
        fs::remove_all(data, ec);
        for (const auto& f : faults) out << f << "\n";
        if (faults.empty()) out << scene << ": ok\n";
        sound = sound && faults.empty();
    }
    // Missing outranks faulty: one missing scene and one with faults give 2.
    return missing ? 2 : sound ? 0 : 1;
}

}  // namespace gold::check
