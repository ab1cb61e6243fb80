#include "engine/desktop/WidgetView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/desktop/UiPainter.h"
#include "engine/ui/MinimapView.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Translation.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Joystick.h"
#include "platform/Minimap.h"
#include "platform/Widgets.h"

namespace gold {

struct WidgetViewCache::Map {
    ObjectId widget;
    UiPainter::Layer layer;
    std::shared_ptr<const std::vector<MinimapView::Box>> layout;  // what the layer shows
    Vec2 origin;         // the world's x and z at the layer's middle
    float perMetre = 0;  // pixels
    Color under{0, 0, 0, 0};  // the map's plain background, drawn in the layer first
    std::vector<PixelRect> solid;  // the layer's opaque boxes of some size, in its pixels
};

WidgetViewCache::WidgetViewCache() = default;
WidgetViewCache::~WidgetViewCache() = default;

namespace {
Color shade(Color c, float f) { return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a}; }
Color grey(Color c) {
    float l = (c.r + c.g + c.b) / 3;
    return {l * 0.7f + 0.15f, l * 0.7f + 0.15f, l * 0.7f + 0.15f, c.a * 0.6f};
}
}  // namespace

namespace {
Color markColour(const std::string& tag) {
    if (tag == "bottlegreen") return {0.2f, 0.85f, 0.3f, 1};
    if (tag == "bottleblue") return {0.25f, 0.5f, 1, 1};
    if (tag == "bottlered") return {0.95f, 0.25f, 0.2f, 1};
    return {0.75f, 0.45f, 0.95f, 1};  // a door
}

// Whether the boxes together cover `r`, looked at in cells of 8 pixels; a pixel in from each
// box's sides, as the layer is read to the nearest texel.
bool covers(const std::vector<PixelRect>& boxes, const PixelRect& r) {
    constexpr float kCell = 8;
    std::size_t hint = 0;
    for (float y = r.y0; y < r.y1; y += kCell)
        for (float x = r.x0; x < r.x1; x += kCell) {
            const float x1 = std::min(x + kCell, r.x1), y1 = std::min(y + kCell, r.y1);
            auto inside = [&](const PixelRect& b) { return b.x0 + 1 <= x && b.y0 + 1 <= y && x1 <= b.x1 - 1 && y1 <= b.y1 - 1; };
            if (hint < boxes.size() && inside(boxes[hint])) continue;
            hint = 0;
            while (hint < boxes.size() && !inside(boxes[hint])) ++hint;
            if (hint == boxes.size()) return false;
        }
    return true;
}

// The map's still layout in a layer twice the map's size each way, around where the hero stood
// when it was drawn; drawn again when the layout changes, the scale does, or the map would show
// past the layer's edge.
void drawLayout(UiPainter& p, WidgetViewCache& cache, WidgetViewCache::Map& m, const MinimapView& v, float s, Color under) {
    const PixelRect area = toPixels(v.area, s);
    const int w = static_cast<int>(std::ceil(area.w() * 2)), h = static_cast<int>(std::ceil(area.h() * 2));
    const float perMetre = v.unitsPerMetre * s;
    Vec2 shift = (v.origin - m.origin) * perMetre;  // pixels the map has moved since
    const float roomX = (static_cast<float>(w) - area.w()) / 2 - 1, roomY = (static_cast<float>(h) - area.h()) / 2 - 1;
    if (m.layout != v.layout || m.perMetre != perMetre || !(m.under == under) || m.layer.width() != w || m.layer.height() != h ||
        std::abs(shift.x) > roomX || std::abs(shift.y) > roomY) {
        m.layout = v.layout;
        m.under = under;
        m.origin = v.origin;
        m.perMetre = perMetre;
        shift = {};
        ++cache.layoutDrawings;
        m.solid.clear();
        p.beginLayer(m.layer, w, h);
        if (under.a > 0) p.rect({0, 0, static_cast<float>(w), static_cast<float>(h)}, under);
        // What lets less than 2 % through over the background: where that covers the whole map,
        // the map is drawn as over black and hides the view, a shade no one sees.
        const float through = under.a > 0 ? 1 - under.a : 1;
        if (through < 0.02f) m.solid.push_back({0, 0, static_cast<float>(w), static_cast<float>(h)});
        const Vec2 middle{static_cast<float>(w) / 2 / s, static_cast<float>(h) / 2 / s};
        for (const auto& b : *v.layout) {
            const UiRect r = mapRect(b.rect, m.origin, middle, v.unitsPerMetre);
            if (r.max.x * s < 0 || r.max.y * s < 0 || r.min.x * s > static_cast<float>(w) || r.min.y * s > static_cast<float>(h)) continue;
            const PixelRect px = toPixels(r, s);
            p.rect(px, b.color);
            if ((1 - b.color.a) * through < 0.02f && px.w() >= 16 && px.h() >= 16) m.solid.push_back(px);
        }
        p.endLayer();
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float x0 = (fw - area.w()) / 2 + shift.x, y0 = (fh - area.h()) / 2 + shift.y;
    p.layer(m.layer, area, x0 / fw, y0 / fh, (x0 + area.w()) / fw, (y0 + area.h()) / fh,
            covers(m.solid, {x0, y0, x0 + area.w(), y0 + area.h()}));
}

// The map over its background picture: ground, walls, what is still to find, the hero. A plain
// background (`under`, not yet drawn) goes into the layout's layer, under the ground.
void drawMinimap(Engine& engine, UiPainter& p, WidgetViewCache& cache, const SceneObject& o, float s, Color under) {
    const MinimapView v = minimapView(engine, o, engine.input().screenSize(), false);
    auto it = std::find_if(cache.maps.begin(), cache.maps.end(), [&](const auto& m) { return m->widget == o.id(); });
    if (it == cache.maps.end()) {
        // A new scene's map: the old scenes' go.
        std::erase_if(cache.maps, [&](const auto& m) { return !engine.objects().get(m->widget); });
        cache.maps.push_back(std::make_unique<WidgetViewCache::Map>());
        it = cache.maps.end() - 1;
        (*it)->widget = o.id();
    }
    if (v.layout && !v.layout->empty()) drawLayout(p, cache, **it, v, s, under);
    else if (under.a > 0) p.rect(toPixels(widgetRect(o, engine.input().screenSize()), s), under);
    for (const auto& m : v.marks) {
        const Vec2 c = m.at * s;
        const float r = (m.beyond ? 4.0f : 6.0f) * s;
        p.circle(c, r + 1.5f * s, {0.1f, 0.08f, 0.06f, 0.9f});
        p.circle(c, r, markColour(m.tag));
    }
    if (v.hasHero) {
        const Vec2 c = v.hero * s, ahead = (v.hero + v.heading * 9.0f) * s;
        p.circle(c, 7.5f * s, {0.1f, 0.08f, 0.06f, 1});
        p.circle(ahead, 4.0f * s, {0.1f, 0.08f, 0.06f, 1});
        p.circle(c, 6 * s, {1, 1, 1, 1});
        p.circle(ahead, 2.8f * s, {1, 0.85f, 0.3f, 1});
    }
    p.frame(toPixels(v.area, s), std::max(1.0f, 2 * s), {0.1f, 0.08f, 0.06f, 0.9f});
}
}  // namespace

float textRimWidth(float s) { return std::max(1.0f, 1.75f * s); }

PixelRect toPixels(const UiRect& r, float s) { return {r.min.x * s, r.min.y * s, r.max.x * s, r.max.y * s}; }

ScreenCover screenCover(Engine& engine, UiPainter& p) {
    const Vec2 screen = engine.input().screenSize();
    ScreenCover cover;
    for (SceneObject* o : widgetsInDrawOrder(engine)) {
        const auto* pic = o->get<PictureWidget>();
        if (!pic || !pic->enabled() || pic->color.a < 0.999f || o->get<Button>()) continue;
        // A picture file is drawn over the whole rectangle (stretched or in nine slices).
        const bool file = p.hasPicture(pic->image);
        if (file && !p.opaquePicture(pic->image)) continue;
        UiRect r = widgetRect(*o, screen);
        if (r.min.x <= 0 && r.min.y <= 0 && r.max.x >= screen.x && r.max.y >= screen.y) cover = {o, file};
    }
    return cover;
}

void drawWidgets(Engine& engine, UiPainter& p, const PointerRouter& pointers, float s, WidgetViewCache& cache,
                 const SceneObject* after, bool fromAfter) {
    const Vec2 screen = engine.input().screenSize();
    bool drawing = after == nullptr;
    for (SceneObject* o : widgetsInDrawOrder(engine)) {
        if (!drawing) {
            drawing = o == after;
            if (!drawing || !fromAfter) continue;
        }
        const PixelRect px = toPixels(widgetRect(*o, screen), s);
        const auto* pic = o->get<PictureWidget>();
        const auto* button = o->get<Button>();
        if (button && !button->enabled()) button = nullptr;
        if (pic && !pic->enabled()) pic = nullptr;

        if (auto* stick = o->get<Joystick>(); stick && stick->enabled()) {
            // The pad and its handle, drawn where the joystick reads its input.
            Vec2 c = stick->centre() * s;
            float r = stick->radius() * s;
            Vec2 h = stick->handlePosition() * s;
            const float k = r * 0.42f;
            const Color knob{1, 1, 1, stick->held() ? 1.0f : 0.8f};
            // The game's own pictures when they are there, else discs.
            if (!p.picture({c.x - r, c.y - r, c.x + r, c.y + r}, "joystick_base", {1, 1, 1, 0.85f})) {
                p.circle(c, r, {1, 1, 1, 0.18f});
                p.circle(c, r * 0.96f, {0.1f, 0.1f, 0.12f, 0.25f});
            }
            if (!p.picture({h.x - k, h.y - k, h.x + k, h.y + k}, "joystick_knob", knob))
                p.circle(h, k, {1, 1, 1, stick->held() ? 0.75f : 0.5f});
            continue;
        }

        Color look = pic ? pic->color : Color{0.22f, 0.24f, 0.3f, 0.92f};
        if (button) {
            if (!button->interactable) look = grey(look);
            else if (pointers.pressed(*o)) look = shade(look, 0.72f);
            else if (pointers.hovered(*o)) look = shade(look, 1.18f);
        }
        const std::string image = pic ? pic->image : std::string{};
        if (button && image.empty()) {
            // A button without a picture of its own wears the game's button pictures, tinted by
            // its colour, with their hover and pressed looks.
            Color tint = pic ? pic->color : Color{};
            const char* look3 = "button";
            if (!button->interactable) tint = grey(tint);
            else if (pointers.pressed(*o)) look3 = "button_pressed";
            else if (pointers.hovered(*o)) look3 = "button_hover";
            if (p.picture(px, look3, tint)) pic = nullptr;
        }
        // A map over a plain colour draws that colour with its layout.
        const bool map = o->get<Minimap>() && o->get<Minimap>()->enabled();
        Color mapUnder{0, 0, 0, 0};
        if (map && pic && !button && image.empty()) {
            mapUnder = look;
            pic = nullptr;
        }
        if (pic || (button && !p.hasPicture("button"))) {
            const float border = panelBorder(image);
            if (border > 0 ? !p.nineSlice(px, image, look, border * s, border) : !p.picture(px, image, look)) {
                if (!image.empty() && std::abs(px.w() - px.h()) < 1) {
                    // A round control without its picture file: a disc.
                    p.circle({(px.x0 + px.x1) / 2, (px.y0 + px.y1) / 2}, px.w() / 2, {look.r, look.g, look.b, look.a * 0.45f});
                } else {
                    p.rect(px, look);
                    if (button) p.frame(px, std::max(1.0f, 2 * s), {1, 1, 1, button->interactable ? 0.35f : 0.15f});
                }
            }
        }
        if (map) drawMinimap(engine, p, cache, *o, s, mapUnder);
        if (button && !button->label.empty()) {
            float size = std::min(px.h() * 0.42f, 26 * s);
            Color ink = button->interactable ? Color{1, 1, 1, 1} : Color{0.85f, 0.85f, 0.85f, 0.6f};
            p.text(shown(button->label), {px.x0 + 6 * s, px.y0, px.x1 - 6 * s, px.y1}, size, ink);
        }
        if (auto* t = o->get<TextWidget>(); t && t->enabled() && !t->text.empty()) {
            const std::string text = shown(t->text);
            const float size = static_cast<float>(t->fontSize) * s;
            // Light text (the HUD's) gets a dark rim, so it reads on sand and sky alike.
            TextRim rim;
            if (0.3f * t->color.r + 0.59f * t->color.g + 0.11f * t->color.b > 0.6f)
                rim = {{0.08f, 0.06f, 0.04f, t->color.a}, textRimWidth(s)};
            p.text(text, px, size, t->color, TextAlign::Centre, rim);
        }
    }
}

}  // namespace gold
