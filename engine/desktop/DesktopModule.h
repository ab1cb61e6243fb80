#pragma once
// The desktop build as one engine module: the window and its events (keyboard, mouse, touch,
// gamepad), the 3D view and the widgets drawn every frame, the full-screen view of the simulated
// ads, the options panel, the frame-rate overlay (F3), fullscreen (F11) and screenshots (F12).
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Module.h"
#include "engine/desktop/DesktopOptions.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/ui/DesktopControls.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/WidgetLayout.h"

union SDL_Event;
struct _SDL_GameController;

namespace gold {

class Engine;
class MixerAudio;
class UiPainter;

struct DesktopConfig {
    WindowConfig window;
    std::filesystem::path optionsFile;    // the player's options; empty: defaults, never saved
    std::filesystem::path screenshotDir;  // where F12 writes
    std::filesystem::path assetsDir;      // sounds/ and pictures/
    std::filesystem::path fontFile;
    bool audio = true;
    RenderLook look;
};

class DesktopModule : public EngineModule {
public:
    // Throws std::runtime_error when no window can be opened.
    DesktopModule(Engine& engine, DesktopConfig config);
    ~DesktopModule() override;

    void poll() override;
    void render() override;
    bool wantsQuit() const override { return quit_; }
    void onSceneLoaded() override;

    // One SDL event, as poll() handles it.
    void handle(const SDL_Event& e);
    // The next rendered frame is also written to this PNG file.
    void requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    const std::optional<std::string>& lastScreenshotError() const { return screenshotError_; }

    GlWindow& window() { return *window_; }
    const RenderStats& sceneStats() const { return renderer_->stats(); }
    int drawCallsLastFrame() const { return drawCalls_; }
    const DesktopOptions& options() const { return options_; }
    void setOptions(const DesktopOptions& o);
    bool optionsOpen() const { return optionsOpen_; }
    // UI units per window coordinate unit of SDL's mouse events, and the other way.
    Vec2 toUi(float windowX, float windowY) const;
    Vec2 toWindow(Vec2 ui) const;

private:
    struct OverlayButton {
        UiRect rect;
        std::string label;
        std::function<void()> action;
    };
    struct OverlayText {
        UiRect rect;
        std::string text;
        float size;
        Color color;
    };
    struct Overlay {
        std::vector<UiRect> panels;
        std::vector<OverlayText> texts;
        std::vector<OverlayButton> buttons;
        bool modal = false;  // the scene's widgets take no pointers meanwhile
    };
    Overlay overlay();
    void adView(Overlay& o);
    void optionsPanel(Overlay& o);
    bool optionsReachable();

    // False when nothing on screen took the pointer (a tap on the world, or a free finger).
    bool pointerDown(int id, Vec2 ui);
    void pointerUp(int id, Vec2 ui);
    void focusLost();
    void updateScreen();
    void writeScreenshot(const std::filesystem::path& file, int w, int h);
    void drawOverlay(const Overlay& o, float scale);
    void saveAndApplyOptions();

    Engine& engine_;
    DesktopConfig config_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<UiPainter> painter_;
    PointerRouter router_;
    DesktopControls controls_;
    MixerAudio* audio_ = nullptr;
    DesktopOptions options_;
    bool quit_ = false;
    bool optionsOpen_ = false;
    bool showStats_ = false;
    std::optional<std::filesystem::path> screenshot_;
    std::optional<std::string> screenshotError_;
    int drawCalls_ = 0;
    std::deque<double> frameTimes_;
    double lastFrameAt_ = -1;

    Vec2 mouse_{-1, -1};
    bool mouseInside_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> pointer id
    int nextFinger_ = 1;
    std::map<int, int> overlayDown_;  // pointer -> overlay button index
    std::set<int> downThisPoll_;
    std::vector<std::pair<int, Vec2>> deferredUps_;
    std::set<std::string> heldKeys_;
    std::map<int, _SDL_GameController*> pads_;
    bool viewMouse_ = false;      // the right button is held: mouse moves turn the view
    std::set<int> viewFingers_;   // fingers dragging the view
};

}  // namespace gold
