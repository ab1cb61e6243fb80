#pragma once
// Draws the scene's widgets over the 3D view: pictures, texts, buttons with their hover,
// pressed and disabled looks, and the on-screen joystick with its handle.
#include <memory>
#include <vector>

namespace gold {

class Engine;
class PointerRouter;
class UiPainter;
struct UiRect;
struct PixelRect;

class SceneObject;

// What the drawing keeps between frames: each minimap's still layout, drawn once into a layer
// of the painter's and drawn again only when it changes or the hero walks off it. It holds GL
// objects, so it goes before the painter.
class WidgetViewCache {
public:
    WidgetViewCache();
    ~WidgetViewCache();
    struct Map;
    std::vector<std::unique_ptr<Map>> maps;
    int layoutDrawings = 0;  // how many times a map's layout was drawn into its layer
};

// `scale`: pixels per UI unit. With `after`, only the widgets drawn after that one (from it,
// with `fromAfter`).
void drawWidgets(Engine& engine, UiPainter& painter, const PointerRouter& pointers, float scale, WidgetViewCache& cache,
                 const SceneObject* after = nullptr, bool fromAfter = false);
// The last opaque picture that covers the whole screen: nothing before it, the 3D view
// included, can be seen. A plain one is drawn by clearing to its colour; one of an opaque
// picture file is drawn as itself (`drawn`).
struct ScreenCover {
    const SceneObject* object = nullptr;
    bool drawn = false;
};
ScreenCover screenCover(Engine& engine, UiPainter& painter);
PixelRect toPixels(const UiRect& r, float scale);
// The width in pixels of the dark rim around light text.
float textRimWidth(float scale);

}  // namespace gold
