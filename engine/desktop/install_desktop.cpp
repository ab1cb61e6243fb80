/*
 * Turns the engine's settings into a plain config struct, which a caller can adjust before handing
 * it to the installer that builds the desktop module and gives it to the engine.
 */
#include "engine/desktop/install_desktop.h"

#include <cstdlib>

#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/UserDirs.h"

namespace gold {

DesktopConfig defaultDesktopConfig(Engine& engine) {
    DesktopConfig c;
    Settings& s = engine.settings();
    c.window.width = static_cast<int>(s.getInt("window.width", 1280));
    c.window.height = static_cast<int>(s.getInt("window.height", 720));
    c.window.fullscreen = s.getBool("window.fullscreen", false);
    c.window.vsync = s.getBool("window.vsync", true);
    c.audio = s.getBool("audio.enabled", true);
    c.startScreen = s.getString("scenes.start_screen", "");
    c.optionsFile = defaultOptionsFile();
    // An empty data folder in the engine's config means the default one.
    c.screenshotDir = screenshotFolder(engine.config().dataDir.empty() ? defaultDataDir() : engine.config().dataDir);
    std::string assets = s.getString("assets.folder", "");
    // An empty setting picks the assets folder beside the game's data; a relative path is kept as
    // given.
    c.assetsDir = assets.empty() ? gameDataDir() / "assets" : std::filesystem::path(assets);
    c.fontFile = s.getString("ui.font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    c.look.fogStart = static_cast<float>(s.getDouble("render.fog_start", 80));
    c.look.fogEnd = static_cast<float>(s.getDouble("render.fog_end", 300));
    c.look.shadowSize = static_cast<int>(s.getInt("render.shadow_size", 768));
    return c;
}

DesktopModule& installDesktop(Engine& engine, DesktopConfig config) {
    // A second call returns the module already there and ignores its config.
    if (auto* m = engine.module<DesktopModule>()) return *m;
    auto module = std::make_unique<DesktopModule>(engine, std::move(config));
    // Taken before the move empties the pointer; the engine then owns the module.
    DesktopModule& ref = *module;
    engine.addModule(std::move(module));
    return ref;
}

}  // namespace gold
