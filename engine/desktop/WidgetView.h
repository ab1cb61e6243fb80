#pragma once
// Draws the scene's widgets over the 3D view: pictures, texts, buttons with their hover,
// pressed and disabled looks, and the on-screen joystick with its handle.
namespace gold {

class Engine;
class PointerRouter;
class UiPainter;
struct UiRect;
struct PixelRect;

// `scale`: pixels per UI unit.
void drawWidgets(Engine& engine, UiPainter& painter, const PointerRouter& pointers, float scale);
PixelRect toPixels(const UiRect& r, float scale);

}  // namespace gold
