#include "engine/desktop/DesktopModule.h"

#include "engine/AtomicFile.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/desktop/MixerAudio.h"
#include "engine/desktop/UiPainter.h"
#include "engine/desktop/WidgetView.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/Picking.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
constexpr int kMouse = -1;  // pointer id of the mouse; fingers count from 1
constexpr float kPadDeadZone = 0.2f;

// SDL's key name in lower case without blanks: "a", "space", "left", "keypad2", "leftshift".
std::string keyName(SDL_Keycode k) {
    std::string n;
    for (const char* c = SDL_GetKeyName(k); *c; ++c)
        if (*c != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return n;
}

const char* padButtonName(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "pad_a";
    case SDL_CONTROLLER_BUTTON_B: return "pad_b";
    case SDL_CONTROLLER_BUTTON_X: return "pad_x";
    case SDL_CONTROLLER_BUTTON_Y: return "pad_y";
    case SDL_CONTROLLER_BUTTON_START: return "pad_start";
    case SDL_CONTROLLER_BUTTON_BACK: return "pad_back";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad_up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad_down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad_right";
    default: return nullptr;
    }
}

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }

UiRect centred(Vec2 c, Vec2 size) { return {c - size * 0.5f, c + size * 0.5f}; }
}  // namespace

DesktopModule::DesktopModule(Engine& engine, DesktopConfig config)
    : engine_(engine), config_(std::move(config)), router_(engine), controls_(engine) {
    // The copy that owns the data folder owns the options too: it clears what killed saves left.
    if (engine_.config().saveData && !config_.optionsFile.empty()) removeLeftoverTemporaries(config_.optionsFile);
    options_ = loadOptions(config_.optionsFile, engine_.log());
    WindowConfig wc = config_.window;
    wc.fullscreen = wc.fullscreen || options_.fullscreen;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    window_ = std::make_unique<GlWindow>(wc);
    RenderLook look = config_.look;
    if (look.picturesDir.empty()) look.picturesDir = config_.assetsDir / "pictures";
    renderer_ = std::make_unique<SceneRenderer>(window_->shaderHeader(), look);
    painter_ = std::make_unique<UiPainter>(window_->shaderHeader(), config_.fontFile, config_.assetsDir / "pictures");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine_.log().warning(std::string("gamepads are not available: ") + SDL_GetError());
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
    saveAndApplyOptions();
    updateScreen();
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    const float s = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    painter_->prepare({20 * s, 22 * s, 24 * s, 26 * s, 36 * s, 48 * s});
}

DesktopModule::~DesktopModule() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    painter_.reset();
    renderer_.reset();
    window_.reset();
}

void DesktopModule::setOptions(const DesktopOptions& o) {
    options_ = o;
    saveAndApplyOptions();
}

void DesktopModule::saveAndApplyOptions() {
    if (audio_) audio_->setVolumes(options_.musicVolume, options_.soundVolume);
    if (window_->fullscreen() != options_.fullscreen) window_->setFullscreen(options_.fullscreen);
    showStats_ = options_.showFrameRate || showStats_;
    saveOptions(config_.optionsFile, options_, engine_.log());
}

// --- screen space ------------------------------------------------------------------------------

void DesktopModule::updateScreen() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    float scale = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    if (scale <= 0) return;
    engine_.input().setScreenSize({static_cast<float>(w) / scale, static_cast<float>(h) / scale});
}

Vec2 DesktopModule::toUi(float wx, float wy) const {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    float ratio = window_->pixelRatio();
    float scale = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    if (scale <= 0 || ratio <= 0) return {};
    float px = wx / ratio, py = static_cast<float>(h) - wy / ratio;
    return {px / scale, py / scale};
}

Vec2 DesktopModule::toWindow(Vec2 ui) const {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    float ratio = window_->pixelRatio();
    float scale = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    return {ui.x * scale * ratio, (static_cast<float>(h) - ui.y * scale) * ratio};
}

// --- events ------------------------------------------------------------------------------------

void DesktopModule::poll() {
    updateScreen();
    // An up that came in the same batch as its down waits a frame, so every press is seen.
    auto ups = std::move(deferredUps_);
    deferredUps_.clear();
    downThisPoll_.clear();
    for (auto& [id, p] : ups) {
        if (id == kMouse) engine_.input().releaseMouse(0);
        else engine_.input().endTouch(id);
        pointerUp(id, p);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    controls_.driveJoystick();
}

void DesktopModule::handle(const SDL_Event& e) {
    Input& in = engine_.input();
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) focusLost();
        else if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
        else if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreen();
        break;
    case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F3) showStats_ = !showStats_;
        else if (k == SDLK_F11) {
            options_.fullscreen = !window_->fullscreen();
            saveAndApplyOptions();
        } else if (k == SDLK_F12) {
            std::time_t now = std::time(nullptr);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
            screenshot_ = config_.screenshotDir / (std::string("goldroad-") + stamp + ".png");
        } else if (k == SDLK_ESCAPE) {
            Overlay o = overlay();
            if (o.modal && optionsOpen_) optionsOpen_ = false;
            else if (o.modal && !o.buttons.empty()) o.buttons.back().action();  // the ad's close
            else {
                router_.cancelAll();  // before the pause hides what a pointer holds
                controls_.togglePause();
            }
        }
        std::string name = keyName(k);
        heldKeys_.insert(name);
        in.pressKey(name);
        break;
    }
    case SDL_KEYUP: {
        std::string name = keyName(e.key.keysym.sym);
        heldKeys_.erase(name);
        in.releaseKey(name);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mouse_ = toUi(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        mouseInside_ = true;
        in.moveMouse(mouse_);
        router_.move(kMouse, mouse_);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = toUi(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.moveMouse(mouse_);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            in.pressMouse(0);
            downThisPoll_.insert(kMouse);
            pointerDown(kMouse, mouse_);
        } else if (downThisPoll_.count(kMouse)) {
            deferredUps_.push_back({kMouse, mouse_});
        } else {
            in.releaseMouse(0);
            pointerUp(kMouse, mouse_);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_->sdl(), &w, &h);
        Vec2 p = toUi(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        auto key = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            int id = nextFinger_++;
            fingers_[key] = id;
            in.setTouch({id, p});
            downThisPoll_.insert(id);
            pointerDown(id, p);
            break;
        }
        auto it = fingers_.find(key);
        if (it == fingers_.end()) break;
        int id = it->second;
        if (e.type == SDL_FINGERMOTION) {
            in.setTouch({id, p});
            router_.move(id, p);
            break;
        }
        fingers_.erase(it);
        if (downThisPoll_.count(id)) {
            deferredUps_.push_back({id, p});
        } else {
            in.endTouch(id);
            pointerUp(id, p);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            engine_.log().info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            in.setAnalog("pad_leftx", 0);
            in.setAnalog("pad_lefty", 0);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        if (std::abs(v) < kPadDeadZone) v = 0;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) in.setAnalog("pad_leftx", v);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) in.setAnalog("pad_lefty", -v);  // SDL's y points down
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = padButtonName(e.cbutton.button);
        if (!name) break;
        if (e.type == SDL_CONTROLLERBUTTONUP) {
            in.releaseKey(name);
            heldKeys_.erase(name);
            break;
        }
        in.pressKey(name);
        heldKeys_.insert(name);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
            Overlay o = overlay();
            if (o.modal && optionsOpen_) optionsOpen_ = false;
            else if (!o.modal) {
                router_.cancelAll();
                controls_.togglePause();
            }
        }
        break;
    }
    default: break;
    }
}

void DesktopModule::pointerDown(int id, Vec2 p) {
    Overlay o = overlay();
    for (std::size_t i = 0; i < o.buttons.size(); ++i)
        if (o.buttons[i].rect.contains(p)) {
            overlayDown_[id] = static_cast<int>(i);
            return;
        }
    if (o.modal) return;
    if (router_.down(id, p)) return;
    // Not on a widget: a tap on the world.
    if (SceneObject* hit = pickObject(engine_, p, engine_.input().screenSize())) dispatch::tap(*hit);
}

void DesktopModule::pointerUp(int id, Vec2 p) {
    if (auto it = overlayDown_.find(id); it != overlayDown_.end()) {
        int index = it->second;
        overlayDown_.erase(it);
        Overlay o = overlay();
        if (index < static_cast<int>(o.buttons.size()) && o.buttons[static_cast<std::size_t>(index)].rect.contains(p)) {
            if (audio_) audio_->playInterface("click");
            o.buttons[static_cast<std::size_t>(index)].action();
        }
        return;
    }
    if (router_.up(id, p) && audio_) audio_->playInterface("click");
}

void DesktopModule::focusLost() {
    router_.cancelAll();
    for (auto& k : heldKeys_) engine_.input().releaseKey(k);
    heldKeys_.clear();
    engine_.input().releaseMouse(0);
    controls_.pause();
}

void DesktopModule::onSceneLoaded() {
    router_.cancelAll();
    overlayDown_.clear();
}

// --- overlays: the ad view, the options panel ------------------------------------------------

bool DesktopModule::optionsReachable() {
    if (engine_.current() == "StartSceneAccueil") return true;
    // The pause panel shows: its resume button is on screen.
    for (SceneObject* w : widgetsInDrawOrder(engine_))
        if (auto* b = w->get<Button>(); b && b->enabled() && b->operation == "Resume") return true;
    return false;
}

DesktopModule::Overlay DesktopModule::overlay() {
    Overlay o;
    adView(o);
    if (o.modal) return o;
    if (optionsOpen_) {
        optionsPanel(o);
        return o;
    }
    if (optionsReachable()) {
        Vec2 screen = engine_.input().screenSize();
        o.buttons.push_back({centred({screen.x * 0.5f, 44}, {200, 52}), "Options", [this] { optionsOpen_ = true; }});
    }
    return o;
}

void DesktopModule::adView(Overlay& o) {
    auto* ds = engine_.module<DeviceServices>();
    if (!ds) return;
    std::optional<ShownAd> ad = ds->primary().oldestShown();
    const bool primary = ad.has_value();
    if (!primary) ad = ds->fallback().oldestShown();
    if (!ad) return;
    o.modal = true;
    const Vec2 screen = engine_.input().screenSize();
    const Vec2 c = screen * 0.5f;
    o.panels.push_back({{0, 0}, screen});
    const bool rewarded = primary ? ad->kind == "rewarded" : ad->kind != "video";
    const double left = std::max(0.0, ad->viewSeconds - (ds->now() - ad->since));
    const bool done = left <= 0;
    o.texts.push_back({centred(c + Vec2{0, 150}, {900, 60}), rewarded ? "Rewarded video" : "Advertisement", 44, {1, 0.85f, 0.3f, 1}});
    o.texts.push_back({centred(c + Vec2{0, 80}, {900, 40}),
                       primary ? "A simulated ad of the primary network" : "A simulated ad of the fallback network (" + ad->kind + ")",
                       22, {0.85f, 0.85f, 0.85f, 1}});
    std::string count = done ? (rewarded ? "Watched to the end: the reward is yours" : "The ad is over")
                             : (rewarded ? "Reward in " : "Ends in ") + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    o.texts.push_back({centred(c, {900, 50}), count, 32, {1, 1, 1, 1}});
    auto close = [ds, primary, done] {
        if (primary) ds->primary().closeShown(done);
        else ds->fallback().closeShown(done ? FallbackShowResult::Finished : FallbackShowResult::Skipped);
    };
    // The last button is the one Escape presses.
    o.buttons.push_back({centred(c - Vec2{0, 110}, {300, 64}),
                         done ? (rewarded ? "Collect and close" : "Close") : (rewarded ? "Skip (no reward)" : "Close ad"), close});
}

void DesktopModule::optionsPanel(Overlay& o) {
    o.modal = true;
    const Vec2 screen = engine_.input().screenSize();
    const Vec2 c = screen * 0.5f;
    o.panels.push_back(centred(c, {640, 470}));
    o.texts.push_back({centred(c + Vec2{0, 190}, {600, 50}), "Options", 38, {1, 0.85f, 0.3f, 1}});
    auto label = [&](float y, const std::string& text) {
        o.texts.push_back({{c + Vec2{-290, y - 25}, c + Vec2{10, y + 25}}, text, 26, {1, 1, 1, 1}});
    };
    auto volume = [&](float y, const std::string& text, float value, std::function<void()> less, std::function<void()> more) {
        label(y, text);
        o.texts.push_back({centred(c + Vec2{165, y}, {120, 50}), percent(value), 26, {1, 1, 1, 1}});
        o.buttons.push_back({centred(c + Vec2{70, y}, {60, 50}), "-", std::move(less)});
        o.buttons.push_back({centred(c + Vec2{260, y}, {60, 50}), "+", std::move(more)});
    };
    auto toggle = [&](float y, const std::string& text, bool on, std::function<void()> flip) {
        label(y, text);
        o.buttons.push_back({centred(c + Vec2{165, y}, {250, 50}), on ? "On" : "Off", std::move(flip)});
    };
    auto step = [this](float DesktopOptions::*v, float by) {
        return [this, v, by] {
            options_.*v = std::clamp(std::round((options_.*v + by) * 10) / 10, 0.0f, 1.0f);
            saveAndApplyOptions();
        };
    };
    volume(110, "Music volume", options_.musicVolume, step(&DesktopOptions::musicVolume, -0.1f),
           step(&DesktopOptions::musicVolume, 0.1f));
    volume(40, "Sound volume", options_.soundVolume, step(&DesktopOptions::soundVolume, -0.1f),
           step(&DesktopOptions::soundVolume, 0.1f));
    toggle(-30, "Fullscreen", options_.fullscreen, [this] {
        options_.fullscreen = !options_.fullscreen;
        saveAndApplyOptions();
    });
    toggle(-100, "Show frame rate", options_.showFrameRate, [this] {
        options_.showFrameRate = !options_.showFrameRate;
        showStats_ = options_.showFrameRate;
        saveAndApplyOptions();
    });
    o.buttons.push_back({centred(c - Vec2{0, 185}, {220, 56}), "Close", [this] { optionsOpen_ = false; }});
}

// --- drawing -----------------------------------------------------------------------------------

void DesktopModule::drawOverlay(const Overlay& o, float s) {
    for (auto& r : o.panels) {
        PixelRect px = toPixels(r, s);
        painter_->rect(px, {0.06f, 0.06f, 0.08f, 0.94f});
        painter_->frame(px, std::max(1.0f, 2 * s), {0.95f, 0.78f, 0.25f, 0.6f});
    }
    for (auto& t : o.texts) painter_->text(t.text, toPixels(t.rect, s), t.size * s, t.color, TextAlign::Centre);
    for (auto& b : o.buttons) {
        PixelRect px = toPixels(b.rect, s);
        bool hover = mouseInside_ && b.rect.contains(mouse_);
        bool down = false;
        for (auto& [id, index] : overlayDown_) down = down || &o.buttons[static_cast<std::size_t>(index)] == &b;
        if (!painter_->picture(px, down ? "button_pressed" : hover ? "button_hover" : "button", {1, 1, 1, 1})) {
            Color look = down ? Color{0.16f, 0.36f, 0.2f, 1} : hover ? Color{0.3f, 0.6f, 0.35f, 1} : Color{0.22f, 0.48f, 0.27f, 1};
            painter_->rect(px, look);
            painter_->frame(px, std::max(1.0f, 2 * s), {1, 1, 1, 0.35f});
        }
        painter_->text(b.label, px, std::min(px.h() * 0.45f, 26 * s), {1, 1, 1, 1});
    }
}

void DesktopModule::render() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    if (w <= 0 || h <= 0) return;  // minimised
    const float s = std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
    // A menu's opaque full-screen background hides the 3D view: clear to its colour instead.
    const SceneObject* cover = screenCover(engine_, *painter_);
    if (cover) {
        Color c = cover->get<PictureWidget>()->color;
        glViewport(0, 0, w, h);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer_->skipFrame();
    } else {
        renderer_->render(engine_, w, h);
    }
    Overlay o = overlay();
    router_.updateLooks(mouse_, mouseInside_ && !o.modal);
    painter_->begin(w, h);
    drawWidgets(engine_, *painter_, router_, s, cover);
    drawOverlay(o, s);
    if (showStats_ && !frameTimes_.empty()) {
        double sum = 0;
        for (double t : frameTimes_) sum += t;
        double avg = sum / static_cast<double>(frameTimes_.size());
        char line[128];
        std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %d draw calls", avg > 0 ? 1.0 / avg : 0.0, avg * 1000.0,
                      drawCalls_);
        PixelRect box{8 * s, static_cast<float>(h) - 40 * s, 420 * s, static_cast<float>(h) - 8 * s};
        painter_->rect(box, {0, 0, 0, 0.55f});
        painter_->text(line, {box.x0 + 8 * s, box.y0, box.x1, box.y1}, 20 * s, {0.8f, 1, 0.8f, 1}, TextAlign::Left);
    }
    painter_->end();
    drawCalls_ = renderer_->stats().drawCalls + painter_->drawCalls();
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
