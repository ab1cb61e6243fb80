#include "engine/desktop/DesktopModule.h"

#include "engine/AtomicFile.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/ui/DesktopOverlays.h"
#include "engine/desktop/MixerAudio.h"
#include "engine/desktop/UiPainter.h"
#include "engine/desktop/WidgetView.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/Picking.h"
#include "engine/ui/Translation.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Joystick.h"
#include "platform/MainCamera.h"
#include "platform/Widgets.h"

namespace gold {

DesktopModule::DesktopModule(Engine& engine, DesktopConfig config)
    : engine_(engine), config_(std::move(config)), router_(engine), controls_(engine) {
    // The copy that owns the data folder owns the options too: it clears what killed saves left.
    if (engine_.config().saveData && !config_.optionsFile.empty()) removeLeftoverTemporaries(config_.optionsFile);
    options_ = loadOptions(config_.optionsFile, engine_.log());
    WindowConfig wc = config_.window;
    wc.fullscreen = wc.fullscreen || options_.fullscreen;
    SdlInput::beforeWindowOpens();
    window_ = std::make_unique<GlWindow>(wc);
    RenderLook look = config_.look;
    if (look.picturesDir.empty()) look.picturesDir = config_.assetsDir / "pictures";
    renderer_ = std::make_unique<SceneRenderer>(window_->shaderHeader(), look);
    painter_ = std::make_unique<UiPainter>(window_->shaderHeader(), config_.fontFile, config_.assetsDir / "pictures");
    widgetCache_ = std::make_unique<WidgetViewCache>();
    input_ = std::make_unique<SdlInput>(engine_, *window_, static_cast<PointerSink&>(*this));
    overlays_ = std::make_unique<DesktopOverlays>(engine_, options_, [this] { saveAndApplyOptions(); }, config_.startScreen);
    overlays_->setDisplayModes(window_->displayModes());
    applied_.vsync = config_.window.vsync;
    overlays_->setLanguages(availableLanguages(config_.assetsDir / "lang"));
    engine_.log().info("Window open: " + window_->rendererName());
    // The player ends every ad in the ad view, so the simulated networks wait for them.
    if (auto* ds = engine_.module<DeviceServices>()) {
        ds->primary().config().viewer = AdViewerEnd::Manual;
        ds->fallback().config().manual = true;
    }
    if (config_.audio) {
        auto audio = std::make_unique<MixerAudio>(engine_, config_.assetsDir / "sounds");
        audio_ = audio.get();
        engine_.addModule(std::move(audio));
    }
    shownFrameRate_ = options_.showFrameRate;
    showStats_ = options_.showFrameRate;
    saveAndApplyOptions();
    updateScreen();
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    const float s = uiScale(w, h);
    painter_->prepare({20 * s, 22 * s, 24 * s, 26 * s, 36 * s, 48 * s}, textRimWidth(s));
}

DesktopModule::~DesktopModule() {
    applyKeyBindings(defaultKeyBindings());  // the input layer outlives the window
    input_.reset();
    widgetCache_.reset();
    painter_.reset();
    renderer_.reset();
    window_.reset();
}

long DesktopModule::hiddenPixelsLastFrame() const { return viewDrawn_ ? painter_->coveredPixels() : 0; }

int DesktopModule::minimapLayoutDrawings() const { return widgetCache_->layoutDrawings; }

bool DesktopModule::optionsOpen() const { return overlays_->optionsOpen(); }

void DesktopModule::setOptions(const DesktopOptions& o) {
    options_ = o;
    saveAndApplyOptions();
}

void DesktopModule::applyLanguage() {
    const std::string code = options_.language.empty() ? languageFromEnvironment() : options_.language;
    if (code == shownLanguage().code) return;
    if (code == "en") {
        setShownLanguage(Catalogue{});
        return;
    }
    const auto file = config_.assetsDir / "lang" / (code + ".json");
    std::error_code ec;
    if (options_.language.empty() && !std::filesystem::exists(file, ec)) {
        // The desktop's language has no catalogue yet: English, as the scenes are written.
        if (shownLanguage().code != "en") setShownLanguage(Catalogue{});
        return;
    }
    try {
        setShownLanguage(Catalogue::load(file));
        engine_.log().info("Language: " + shownLanguage().name);
    } catch (const std::exception& e) {
        engine_.log().warning(std::string(e.what()) + "; the texts stay in English");
        setShownLanguage(Catalogue{});
    }
}

void DesktopModule::saveAndApplyOptions() {
    if (audio_) audio_->setVolumes(options_.musicVolume, options_.soundVolume);
    if (options_.width != applied_.width || options_.height != applied_.height) {
        // 0 x 0: back to the settings' size.
        if (options_.width > 0) {
            window_->setResolution(options_.width, options_.height);
        } else {
            window_->setResolution(config_.window.width, config_.window.height);
            window_->setResolution(0, 0);  // full screen in the desktop's own mode again
        }
    }
    if (window_->fullscreen() != options_.fullscreen) window_->setFullscreen(options_.fullscreen);
    // A hidden window (screenshots, tests) never waits for the display.
    if (!config_.window.hidden && options_.vsync != applied_.vsync) window_->setVsync(options_.vsync);
    applied_ = options_;
    applyLanguage();
    // The frame-rate line follows the option when it changes; F3 shows it meanwhile.
    if (options_.showFrameRate != shownFrameRate_) showStats_ = options_.showFrameRate;
    shownFrameRate_ = options_.showFrameRate;
    applyKeyBindings(options_.keys);
    placeJoysticks();
    saveOptions(config_.optionsFile, options_, engine_.log());
}

void DesktopModule::placeJoysticks() {
    engine_.objects().forEach([&](SceneObject& o) {
        auto* rect = o.get<WidgetRect>();
        if (!rect || !o.get<Joystick>()) return;
        const Vec2 own = joystickSizes_.try_emplace(engine_.objects().serialOf(o), rect->size).first->second;
        rect->anchor = {options_.joystickX, options_.joystickY};
        rect->size = own * options_.joystickSize;
    });
}

bool DesktopModule::takeKey(const std::string& name) { return overlays_->takeKey(name); }

// --- screen space ------------------------------------------------------------------------------

void DesktopModule::updateScreen() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    const float scale = uiScale(w, h);
    if (scale <= 0) return;
    engine_.input().setScreenSize({static_cast<float>(w) / scale, static_cast<float>(h) / scale});
}

// --- events ------------------------------------------------------------------------------------

void DesktopModule::poll() {
    // What comes in here is the player's: a recording writes it, a replay keeps it out.
    Journal::OutsideInput player(engine_.journal());
    updateScreen();
    overlays_->refresh();
    input_->poll();
    controls_.driveJoystick();
}

void DesktopModule::command(WindowCommand c) {
    switch (c) {
    case WindowCommand::Quit: quit_ = true; break;
    case WindowCommand::Resized: updateScreen(); break;
    case WindowCommand::FocusLost:
        router_.cancelAll();
        input_->releaseAll();
        controls_.pause();
        break;
    case WindowCommand::ToggleStats: showStats_ = !showStats_; break;
    case WindowCommand::ToggleFullscreen:
        options_.fullscreen = !window_->fullscreen();
        saveAndApplyOptions();
        break;
    case WindowCommand::Screenshot: {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        screenshot_ = config_.screenshotDir / (std::string("goldroad-") + stamp + ".png");
        break;
    }
    case WindowCommand::SaveReplay:
        if (config_.saveReplay) config_.saveReplay();
        break;
    case WindowCommand::PadStart:
        if (overlays_->adShowing()) break;  // an ad ends by its own button or Escape
        [[fallthrough]];
    case WindowCommand::Back:
        router_.cancelAll();  // before a pause hides what a pointer holds
        controls_.back();
        overlays_->refresh();
        break;
    }
}

bool DesktopModule::pointerDown(int id, Vec2 p) {
    if (router_.down(id, p)) return true;
    // Not on a widget: a tap on the world.
    if (SceneObject* hit = pickObject(engine_, p, engine_.input().screenSize())) dispatch::tap(*hit);
    return false;
}

void DesktopModule::pointerUp(int id, Vec2 p) {
    if (router_.up(id, p)) {
        if (audio_) audio_->playInterface("click");
        overlays_->refresh();
    }
}

void DesktopModule::onSceneLoaded() {
    router_.cancelAll();
    joystickSizes_.clear();
    placeJoysticks();
}

// --- drawing -----------------------------------------------------------------------------------

void DesktopModule::drawStats(int w, int h, float s) {
    if (!showStats_ || frameTimes_.empty()) return;
    double sum = 0;
    for (double t : frameTimes_) sum += t;
    double avg = sum / static_cast<double>(frameTimes_.size());
    char line[128];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %d draw calls", avg > 0 ? 1.0 / avg : 0.0, avg * 1000.0,
                  drawCalls_);
    const PixelRect box = toPixels(statsLineRect({static_cast<float>(w) / s, static_cast<float>(h) / s}), s);
    painter_->rect(box, {0, 0, 0, 0.55f});
    painter_->text(shown(line), {box.x0 + 8 * s, box.y0, box.x1, box.y1}, 20 * s, {0.8f, 1, 0.8f, 1}, TextAlign::Left);
}

void DesktopModule::render() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    if (w <= 0 || h <= 0) return;  // minimised
    const float s = uiScale(w, h);
    overlays_->refresh();
    // A menu's opaque full-screen background hides the 3D view: clear to its colour instead
    // (a picture file's backdrop is then drawn over the clear).
    const ScreenCover cover = screenCover(engine_, *painter_);
    // A cleared frame is cleared first, so what the widgets draw at once stays.
    const bool viewDrawn = !cover.object && sceneViewShown_;
    if (!viewDrawn && !(cover.object && cover.drawn && widgetsShown_)) {
        // An opaque picture file over the whole screen leaves nothing of a clear to be seen.
        const Color c = cover.object ? cover.object->get<PictureWidget>()->color : Color{0, 0, 0, 1};
        glViewport(0, 0, w, h);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The widgets next (kept by the painter until end()), so the 3D view under them knows what
    // they hide and leaves it unshaded. What they draw at once stays, unless the view finds no
    // camera and clears the frame instead.
    router_.updateLooks(input_->mouse(), input_->mouseInside());
    painter_->begin(w, h, !viewDrawn || mainCamera() != nullptr);
    if (widgetsShown_) drawWidgets(engine_, *painter_, router_, s, *widgetCache_, cover.object, cover.drawn);
    drawStats(w, h, s);
    if (viewDrawn) renderer_->render(engine_, w, h, [&] { painter_->hideCovered(); });
    else renderer_->skipFrame();
    painter_->end();
    drawCalls_ = renderer_->stats().drawCalls + painter_->drawCalls();
    viewDrawn_ = viewDrawn;
    if (screenshot_) {
        writeScreenshot(*screenshot_, w, h);
        screenshot_.reset();
    }
    window_->swap();
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (lastFrameAt_ >= 0) {
        frameTimes_.push_back(now - lastFrameAt_);
        if (frameTimes_.size() > 60) frameTimes_.pop_front();
    }
    lastFrameAt_ = now;
}

void DesktopModule::writeScreenshot(const std::filesystem::path& file, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // PNG rows go from the top; GL's from the bottom. Opaque, whatever the alpha left behind.
    std::vector<unsigned char> rows(px.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * stride));
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (stbi_write_png(file.string().c_str(), w, h, 4, rows.data(), static_cast<int>(stride))) {
        screenshotError_.reset();
        engine_.log().info("Screenshot saved to " + file.string());
    } else {
        screenshotError_ = "could not write the screenshot " + file.string();
        engine_.log().warning(*screenshotError_);
    }
}

}  // namespace gold
