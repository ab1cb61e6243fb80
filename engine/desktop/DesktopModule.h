#pragma once
// The desktop build as one engine module: the window, its events (through SdlInput) to the
// pointers and the window's own keys, the 3D view and the widgets drawn every frame (the window's
// panels among them, DesktopOverlays), the frame-rate overlay (F3), fullscreen (F11) and
// screenshots (F12).
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Module.h"
#include "engine/ui/DesktopOptions.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/desktop/SdlInput.h"
#include "engine/ui/DesktopControls.h"
#include "engine/ui/PointerRouter.h"

union SDL_Event;

namespace gold {

class DesktopOverlays;
class Engine;
class MixerAudio;
class UiPainter;
class WidgetViewCache;

struct DesktopConfig {
    WindowConfig window;
    std::filesystem::path optionsFile;    // the player's options; empty: defaults, never saved
    std::filesystem::path screenshotDir;  // where F12 writes
    std::filesystem::path assetsDir;      // sounds/ and pictures/
    std::filesystem::path fontFile;
    std::string startScreen;              // the scene that offers the Options button
    bool audio = true;
    RenderLook look;
    std::function<void()> saveReplay;     // F9: keep the run so far as a replay file
};

class DesktopModule : public EngineModule, private PointerSink {
public:
    // Throws std::runtime_error when no window can be opened.
    DesktopModule(Engine& engine, DesktopConfig config);
    ~DesktopModule() override;

    void poll() override;
    void render() override;
    bool wantsQuit() const override { return quit_; }
    void onSceneLoaded() override;

    // One SDL event, as poll() handles it.
    void handle(const SDL_Event& e) { input_->handle(e); }
    // The next rendered frame is also written to this PNG file.
    void requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    const std::optional<std::string>& lastScreenshotError() const { return screenshotError_; }

    GlWindow& window() { return *window_; }
    const RenderStats& sceneStats() const { return renderer_->stats(); }
    int drawCallsLastFrame() const { return drawCalls_; }
    // Pixels of the last frame's 3D view left unshaded under the widgets that hide them.
    long hiddenPixelsLastFrame() const;
    // How many times a minimap's still layout has been drawn into its layer.
    int minimapLayoutDrawings() const;
    // Off: frames leave the 3D view out as if a menu covered it, what a covered frame is measured
    // against.
    void setSceneViewShown(bool on) { sceneViewShown_ = on; }
    // Off: frames leave the widgets out, to measure what drawing them costs.
    void setWidgetsShown(bool on) { widgetsShown_ = on; }
    const DesktopOptions& options() const { return options_; }
    // The player's frame-rate cap (0: none); the window run paces its frames to it.
    int frameRateCap() const { return options_.frameRateCap; }
    void setOptions(const DesktopOptions& o);
    bool optionsOpen() const;
    // UI units per window coordinate unit of SDL's mouse events, and the other way.
    Vec2 toUi(float windowX, float windowY) const { return input_->toUi(windowX, windowY); }
    Vec2 toWindow(Vec2 ui) const { return input_->toWindow(ui); }

private:
    bool pointerDown(int id, Vec2 ui) override;
    void pointerMove(int id, Vec2 ui) override { router_.move(id, ui); }
    void pointerUp(int id, Vec2 ui) override;
    void command(WindowCommand c) override;
    void updateScreen();
    void writeScreenshot(const std::filesystem::path& file, int w, int h);
    void drawStats(int w, int h, float scale);
    void saveAndApplyOptions();
    bool takeKey(const std::string& name) override;
    // The scene's touch joysticks at the options' size and place.
    void placeJoysticks();
    void applyLanguage();

    Engine& engine_;
    DesktopConfig config_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<WidgetViewCache> widgetCache_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<DesktopOverlays> overlays_;
    PointerRouter router_;
    DesktopControls controls_;
    MixerAudio* audio_ = nullptr;
    DesktopOptions options_;
    DesktopOptions applied_;  // what the window has of the options
    bool shownFrameRate_ = false;  // the option as last applied
    bool quit_ = false;
    bool showStats_ = false;
    std::optional<std::filesystem::path> screenshot_;
    std::optional<std::string> screenshotError_;
    int drawCalls_ = 0;
    bool viewDrawn_ = false;  // the last frame drew the 3D view
    bool sceneViewShown_ = true;
    bool widgetsShown_ = true;
    std::deque<double> frameTimes_;
    double lastFrameAt_ = -1;
    std::map<std::uint64_t, Vec2> joystickSizes_;  // the scene's own size, by object serial
};

}  // namespace gold
