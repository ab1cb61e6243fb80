#pragma once
// Draws the scene's widgets over the 3D view: pictures, texts, buttons with their hover,
// pressed and disabled looks, and the on-screen joystick with its handle.
namespace gold {

class Engine;
class PointerRouter;
class UiPainter;
struct UiRect;
struct PixelRect;

class SceneObject;

// `scale`: pixels per UI unit. With `after`, only the widgets drawn after that one.
void drawWidgets(Engine& engine, UiPainter& painter, const PointerRouter& pointers, float scale,
                 const SceneObject* after = nullptr);
// The last plain opaque picture that covers the whole screen: nothing before it can be seen.
const SceneObject* screenCover(Engine& engine, UiPainter& painter);
PixelRect toPixels(const UiRect& r, float scale);

}  // namespace gold
