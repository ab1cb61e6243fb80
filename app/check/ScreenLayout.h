#pragma once
// `goldroad layout`: every screen and panel of a scene laid out at the phone and desktop aspects,
// its texts measured with the game's font. A text must fit its own box and its panel's inner
// border, a button its panel, a label its button; the in-play HUD must not overlap itself, and
// the frame-rate box must stand where nothing is.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace gold {
class Engine;
}

namespace gold::check {

class FontMetrics;

struct Aspect {
    const char* name;
    int w, h;  // a drawable of this many pixels
};
// 16:9, 4:3, 21:9 and a phone's 19.5:9.
const std::vector<Aspect>& layoutAspects();

// The faults of the widgets of the scene loaded in `engine` (every object, shown or not; the
// window's overlays too when they exist), laid out on a drawable of `aspect`'s pixels.
std::vector<std::string> layoutFaults(Engine& engine, const Aspect& aspect, const FontMetrics& font);

struct LayoutOptions {
    std::string scenesDir;
    std::string settingsFile;
    std::string fontFile;  // empty: the `ui.font` setting
    std::string language;  // the texts in this language's catalogue ("fr"); empty: as written (English)
};
// Exit code: 0 every scene fits at every aspect, 1 a fault, 2 a scene or font that is missing.
int runLayout(const std::vector<std::string>& scenes, const LayoutOptions& options, std::ostream& out);

}  // namespace gold::check
