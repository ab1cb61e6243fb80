/*
 * Builds the ad view, the options, controls and display panels and the Options button, and keeps
 * them in step with the game. The build methods run once and leave everything hidden. From then on
 * buttons change options_ or the open flags, and the refresh methods derive visibility and labels
 * from that state. An ad on screen hides the other overlays, and a sub-panel hides the options
 * panel it was opened from. changed_ tells the owner that an option has a new value; opening or
 * closing a panel does not call it.
 */
#include "engine/ui/DesktopOverlays.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/DesktopControls.h"
#include "engine/ui/KeyBindings.h"
#include "engine/ui/Translation.h"
#include "engine/ui/UiAction.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
constexpr Color kPanel{0.06f, 0.06f, 0.08f, 0.94f};
constexpr Color kFrame{0.95f, 0.78f, 0.25f, 0.6f};
constexpr Color kGold{1, 0.85f, 0.3f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kFrameWidth = 2;

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + " %"; }

// Anchors the object at the middle, so offsets count from there. A stretch of {1, 1} with no size
// makes it fill the whole area.
void place(SceneObject& o, Vec2 offset, Vec2 size, Vec2 stretch = {}) {
    auto& r = o.add<WidgetRect>();
    r.anchor = {0.5f, 0.5f};
    r.offset = offset;
    r.size = size;
    r.stretch = stretch;
}
}  // namespace

DesktopOverlays::DesktopOverlays(Engine& engine, DesktopOptions& options, std::function<void()> changed,
                                 std::string startScreen)
    : engine_(engine), options_(options), changed_(std::move(changed)), startScreen_(std::move(startScreen)) {
    // All the widgets have to exist before the first refresh, which writes to them through the
    // pointers kept here.
    buildAdView();
    buildOptions();
    buildControls();
    buildDisplay();
    optionsButton_ = &object("Overlay/OptionsButton", nullptr);
    auto& r = optionsButton_->add<WidgetRect>();
    // Anchored at the bottom centre: 44 up with a height of 52 leaves 18 below the button.
    r.anchor = {0.5f, 0};
    r.offset = {0, 44};
    r.size = {200, 52};
    auto& b = optionsButton_->add<Button>();
    b.targetScript = "UiAction";
    b.operation = "run";
    b.label = "Options";
    optionsButton_->add<UiAction>().action = [this] { setOptionsOpen(true); };
    optionsButton_->setActive(false);
}

// Objects go into kOverlayScene, not the game's current scene. Those made without a parent are the
// ones the refresh methods switch on and off.
SceneObject& DesktopOverlays::object(const std::string& name, SceneObject* parent) {
    SceneObject& o = engine_.objects().create(name, kOverlayScene);
    if (parent) o.setParent(parent);
    return o;
}

// A dark panel with a thin gold frame; full screen, or centred.
void DesktopOverlays::panel(SceneObject& parent, const std::string& name, Place p, bool fullScreen) {
    SceneObject& o = object(name, &parent);
    if (fullScreen) place(o, {}, {}, {1, 1});
    else place(o, p.offset, p.size);
    // The ad covers the game whole, as a real one does: nothing of the panel below shows through.
    o.add<PictureWidget>().color = fullScreen ? Color{kPanel.r, kPanel.g, kPanel.b, 1} : kPanel;
    const float t = kFrameWidth;
    struct Edge {
        const char* name;
        Vec2 anchor, offset, size, stretch;
    };
    const Vec2 half = p.size * 0.5f;
    // Four thin strips make the frame. For a 640 x 470 panel at {0, 0}, half is {320, 235}: the
    // bottom strip is centred at y -234 and the left one at x -319. The sides are 466 high, so the
    // half-clear gold does not overlap at the corners. In full screen the strips sit on the
    // screen's edges and stretch along them.
    const std::vector<Edge> edges = fullScreen
        ? std::vector<Edge>{{"/Bottom", {0.5f, 0}, {0, t / 2}, {0, t}, {1, 0}},
                                      {"/Top", {0.5f, 1}, {0, -t / 2}, {0, t}, {1, 0}},
                                      {"/Left", {0, 0.5f}, {t / 2, 0}, {t, 0}, {0, 1}},
                                      {"/Right", {1, 0.5f}, {-t / 2, 0}, {t, 0}, {0, 1}}}
        : std::vector<Edge>{{"/Bottom", {0.5f, 0.5f}, p.offset + Vec2{0, -half.y + t / 2}, {p.size.x, t}, {}},
                                      {"/Top", {0.5f, 0.5f}, p.offset + Vec2{0, half.y - t / 2}, {p.size.x, t}, {}},
                                      {"/Left", {0.5f, 0.5f}, p.offset + Vec2{-half.x + t / 2, 0}, {t, p.size.y - 2 * t}, {}},
                                      {"/Right", {0.5f, 0.5f}, p.offset + Vec2{half.x - t / 2, 0}, {t, p.size.y - 2 * t}, {}}};
    for (const Edge& e : edges) {
        SceneObject& edge = object(name + e.name, &o);
        auto& r = edge.add<WidgetRect>();
        r.anchor = e.anchor;
        r.offset = e.offset;
        r.size = e.size;
        r.stretch = e.stretch;
        edge.add<PictureWidget>().color = kFrame;
    }
}

TextWidget& DesktopOverlays::text(SceneObject& parent, const std::string& name, Place p, int size, Color color) {
    SceneObject& o = object(name, &parent);
    place(o, p.offset, p.size);
    auto& t = o.add<TextWidget>();
    t.fontSize = size;
    t.color = color;
    return t;
}

Button& DesktopOverlays::button(SceneObject& parent, const std::string& name, Place p, std::function<void()> action) {
    SceneObject& o = object(name, &parent);
    place(o, p.offset, p.size);
    auto& b = o.add<Button>();
    // The button's target is the run operation of UiAction, which is added to the same object and
    // holds the action to perform.
    b.targetScript = "UiAction";
    b.operation = "run";
    o.add<UiAction>().action = std::move(action);
    return b;
}

void DesktopOverlays::buildAdView() {
    adView_ = &object("Overlay/AdView", nullptr);
    panel(*adView_, "Overlay/AdView/Screen", {}, true);
    adTitle_ = &text(*adView_, "Overlay/AdView/Title", {{0, 150}, {900, 60}}, 44, kGold);
    adSource_ = &text(*adView_, "Overlay/AdView/Source", {{0, 80}, {900, 40}}, 22, {0.85f, 0.85f, 0.85f, 1});
    adCount_ = &text(*adView_, "Overlay/AdView/Count", {{0, 0}, {900, 50}}, 32, kWhite);
    // Made without an action: what closing means depends on the ad on screen, so refreshAd sets it
    // through adCloseAction_.
    adClose_ = &button(*adView_, "Overlay/AdView/Close", {{0, -110}, {300, 64}}, nullptr);
    adClose_->role = "close";
    adCloseAction_ = adClose_->object().get<UiAction>();
    adView_->setActive(false);
}

void DesktopOverlays::buildOptions() {
    optionsPanel_ = &object("Overlay/Options", nullptr);
    // The scene's widgets take no pointers while the panel is open.
    SceneObject& blocker = object("Overlay/Options/Blocker", optionsPanel_);
    place(blocker, {}, {}, {1, 1});
    blocker.add<PictureWidget>().color = {0, 0, 0, 0};
    panel(*optionsPanel_, "Overlay/Options/Panel", {{0, 0}, {640, 470}}, false);
    text(*optionsPanel_, "Overlay/Options/Title", {{0, 190}, {600, 50}}, 38, kGold).text = "Options";
    auto label = [&](float y, const std::string& what) {
        text(*optionsPanel_, "Overlay/Options/" + what, {{-140, y}, {300, 50}}, 26, kWhite).text = what;
    };
    // Makes the handler of one volume button, bound to an option and a step. Rounding to tenths
    // keeps repeated steps on the grid: 0.8 goes to 0.9, then 1.0, and is held there. The label is
    // not written here; it follows at the next refresh.
    auto step = [this](float DesktopOptions::*v, float by) {
        return [this, v, by] {
            options_.*v = std::clamp(std::round((options_.*v + by) * 10) / 10, 0.0f, 1.0f);
            changed_();
        };
    };
    auto volume = [&](float y, const std::string& what, float DesktopOptions::*v) -> TextWidget& {
        label(y, what);
        button(*optionsPanel_, "Overlay/Options/" + what + "/Less", {{70, y}, {60, 50}}, step(v, -0.1f)).label = "-";
        button(*optionsPanel_, "Overlay/Options/" + what + "/More", {{260, y}, {60, 50}}, step(v, 0.1f)).label = "+";
        return text(*optionsPanel_, "Overlay/Options/" + what + "/Value", {{165, y}, {120, 50}}, 26, kWhite);
    };
    auto toggle = [&](float y, const std::string& what, bool DesktopOptions::*flag) -> Button& {
        label(y, what);
        return button(*optionsPanel_, "Overlay/Options/" + what + "/Toggle", {{165, y}, {250, 50}}, [this, flag] {
            options_.*flag = !(options_.*flag);
            changed_();
        });
    };
    musicValue_ = &volume(110, "Music volume", &DesktopOptions::musicVolume);
    soundValue_ = &volume(40, "Sound volume", &DesktopOptions::soundVolume);
    fullscreenToggle_ = &toggle(-30, "Fullscreen", &DesktopOptions::fullscreen);
    frameRateToggle_ = &toggle(-100, "Show frame rate", &DesktopOptions::showFrameRate);
    // Leaves optionsOpen_ set: refreshOptions hides this panel while controlsOpen_ is set, and
    // Back returns to it.
    button(*optionsPanel_, "Overlay/Options/Controls", {{-215, -185}, {170, 56}}, [this] {
        controlsOpen_ = true;
        refresh();
    }).label = "Controls";
    button(*optionsPanel_, "Overlay/Options/Display", {{215, -185}, {170, 56}}, [this] {
        displayOpen_ = true;
        refresh();
    }).label = "Display";
    Button& close = button(*optionsPanel_, "Overlay/Options/Close", {{0, -185}, {220, 56}}, [this] { setOptionsOpen(false); });
    close.label = "Close";
    close.role = "close";
    optionsPanel_->setActive(false);
}

// Each row's button steps its choice on, round to the first again.
void DesktopOverlays::buildDisplay() {
    displayPanel_ = &object("Overlay/Display", nullptr);
    SceneObject& blocker = object("Overlay/Display/Blocker", displayPanel_);
    place(blocker, {}, {}, {1, 1});
    blocker.add<PictureWidget>().color = {0, 0, 0, 0};
    panel(*displayPanel_, "Overlay/Display/Panel", {{0, 0}, {640, 520}}, false);
    text(*displayPanel_, "Overlay/Display/Title", {{0, 215}, {600, 50}}, 38, kGold).text = "Display and language";
    auto row = [&](float y, const std::string& what, std::function<void()> next) -> Button& {
        text(*displayPanel_, "Overlay/Display/" + what, {{-140, y}, {300, 50}}, 26, kWhite).text = what;
        return button(*displayPanel_, "Overlay/Display/" + what + "/Choice", {{165, y}, {250, 50}}, [this, next] {
            next();
            changed_();
        });
    };
    screenChoice_ = &row(140, "Screen", [this] { options_.fullscreen = !options_.fullscreen; });
    resolutionChoice_ = &row(75, "Resolution", [this] {
        std::pair<int, int> now{options_.width, options_.height};
        // With the modes 1280 x 720 and 1920 x 1080, presses lead from 0 x 0 to the first, the
        // second and back to 0 x 0. A size that is not in the list steps to the first mode; with
        // no modes the result is 0 x 0.
        auto it = std::find(modes_.begin(), modes_.end(), now);
        std::pair<int, int> next = it == modes_.end() ? (modes_.empty() ? std::pair{0, 0} : modes_.front())
                                   : std::next(it) == modes_.end() ? std::pair{0, 0} : *std::next(it);
        options_.width = next.first;
        options_.height = next.second;
    });
    vsyncChoice_ = &row(10, "Vsync", [this] { options_.vsync = !options_.vsync; });
    capChoice_ = &row(-55, "Frame-rate cap", [this] {
        // 60 steps to 120, and 144 back to 0. A cap from the file that is not in the list, such as
        // 75, also goes to 0.
        auto it = std::find(std::begin(kFrameRateCaps), std::end(kFrameRateCaps), options_.frameRateCap);
        options_.frameRateCap = it == std::end(kFrameRateCaps) || std::next(it) == std::end(kFrameRateCaps) ? kFrameRateCaps[0]
                                                                                                          : *std::next(it);
    });
    languageChoice_ = &row(-120, "Language", [this] {
        // Automatic, then each language there is.
        auto it = std::find_if(languages_.begin(), languages_.end(), [&](auto& l) { return l.first == options_.language; });
        // The empty code means automatic and is handled apart from the search. With en and fr
        // listed, presses give en, fr, then empty again; a code that is not listed goes back to
        // empty.
        if (options_.language.empty()) options_.language = languages_.empty() ? "" : languages_.front().first;
        else options_.language = it == languages_.end() || std::next(it) == languages_.end() ? "" : std::next(it)->first;
    });
    Button& back = button(*displayPanel_, "Overlay/Display/Back", {{0, -205}, {220, 56}}, [this] {
        displayOpen_ = false;
        refresh();
    });
    back.label = "Back";
    back.role = "close";
    displayPanel_->setActive(false);
}

void DesktopOverlays::refreshDisplay() {
    displayPanel_->setActive(optionsOpen_ && displayOpen_ && !adShowing_);
    screenChoice_->label = options_.fullscreen ? "Full screen" : "Window";
    resolutionChoice_->label = options_.width > 0 ? std::to_string(options_.width) + " x " + std::to_string(options_.height)
                                                  : "Automatic";
    vsyncChoice_->label = options_.vsync ? "On" : "Off";
    capChoice_->label = options_.frameRateCap > 0 ? std::to_string(options_.frameRateCap) + " per second" : "No cap";
    // Stays as it is for a code that languages_ does not hold.
    std::string language = "Automatic";
    for (auto& [code, name] : languages_)
        if (code == options_.language) language = name;
    languageChoice_->label = language;
}

// Closing also drops the sub-panels and any wait for a key, so the next opening starts at the
// options panel and no key press is taken unseen.
void DesktopOverlays::setOptionsOpen(bool open) {
    if (!open) displayOpen_ = false;
    optionsOpen_ = open;
    if (!open) {
        controlsOpen_ = false;
        binding_.clear();
    }
    refresh();
}

bool DesktopOverlays::optionsReachable() {
    if (engine_.current() == startScreen_) return true;
    return buttonWithRole(engine_, "resume") != nullptr;  // a pause panel shows
}

// Works out the ad view's words from its arguments alone, so refreshAd can use it for a running ad
// and eachLook for made-up ones.
AdLook adLook(bool primary, const std::string& kind, double left) {
    // The primary network gives the kind of ad, the fallback a placement. There only "video" is
    // unrewarded, so an unfamiliar placement reads as rewarded.
    const bool rewarded = primary ? kind == "rewarded" : kind != "video";
    const bool done = left <= 0;
    AdLook l;
    l.title = rewarded ? "Rewarded video" : "Advertisement";
    l.source = primary ? "A simulated ad of the primary network" : "A simulated ad of the fallback network (" + kind + ")";
    // Rounded up: 4.2 seconds left read as 5 s, and 0 s is never shown, since the other text takes
    // over at zero.
    l.count = done ? (rewarded ? "Watched to the end: the reward is yours" : "The ad is over")
                   : (rewarded ? "Reward in " : "Ends in ") + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    l.close = done ? (rewarded ? "Collect and close" : "Close") : (rewarded ? "Skip (no reward)" : "Close ad");
    return l;
}

// An ad of the primary network goes first; the fallback is asked only when the primary shows none.
// Without DeviceServices there is no ad to show.
void DesktopOverlays::refreshAd() {
    auto* ds = engine_.module<DeviceServices>();
    std::optional<ShownAd> ad;
    bool primary = false;
    if (ds) {
        ad = ds->primary().oldestShown();
        primary = ad.has_value();
        if (!primary) ad = ds->fallback().oldestShown();
    }
    adShowing_ = ad.has_value();
    adView_->setActive(adShowing_);
    if (!ad) return;
    // An ad of 30 seconds opened at 100 has 17.5 left when the clock reads 112.5, shown as 18 s.
    // Past its end the value stays at 0.
    const double left = std::max(0.0, ad->viewSeconds - (ds->now() - ad->since));
    const bool done = left <= 0;
    const AdLook look = adLook(primary, ad->kind, left);
    adTitle_->text = look.title;
    adSource_->text = look.source;
    adCount_->text = look.count;
    adClose_->label = look.close;
    // Set anew at each refresh while an ad shows, so that the button does what its label says: it
    // ends the ad as skipped before time is up and as watched afterwards. done is copied in, and
    // the clock is not read again at the press.
    adCloseAction_->action = [ds, primary, done] {
        if (primary) ds->primary().closeShown(done);
        else ds->fallback().closeShown(done ? FallbackShowResult::Finished : FallbackShowResult::Skipped);
    };
}

void DesktopOverlays::refreshOptions() {
    optionsPanel_->setActive(optionsOpen_ && !controlsOpen_ && !displayOpen_ && !adShowing_);
    musicValue_->text = percent(options_.musicVolume);
    soundValue_->text = percent(options_.soundVolume);
    fullscreenToggle_->label = options_.fullscreen ? "On" : "Off";
    frameRateToggle_->label = options_.showFrameRate ? "On" : "Off";
    optionsButton_->setActive(!adShowing_ && !optionsOpen_ && optionsReachable());
}

// Puts each overlay on screen in turn with short and long labels and calls visit for each.
// options_ refers to the owner's options, so the trial values can be seen outside during a visit.
// changed_ is not called, and the saved values return at the end.
void DesktopOverlays::eachLook(const std::function<void(const std::string& look)>& visit) {
    const DesktopOptions saved = options_;
    const std::string savedBinding = binding_;
    auto hideAll = [&] {
        for (SceneObject* o : {adView_, optionsPanel_, optionsButton_, controlsPanel_, displayPanel_}) o->setActive(false);
    };
    auto show = [&](const std::string& look, SceneObject* o) {
        hideAll();
        o->setActive(true);
        visit(look);
    };
    // The shortest and the longest of what each label may say.
    std::string longestKey = "space";
    // Compares the labels as they are shown, not the key names; on a tie the earlier key stays.
    for (const char* k : {"backspace", "return", "delete", "insert", "escape"})
        if (shown(keyLabel(k)).size() > shown(keyLabel(longestKey)).size()) longestKey = k;
    std::string longestLanguage;
    for (auto& [code, name] : languages_)
        if (name.size() > longestLanguage.size()) longestLanguage = code;
    for (bool longest : {false, true}) {
        options_.musicVolume = options_.soundVolume = longest ? 1.0f : 0.0f;
        options_.fullscreen = options_.showFrameRate = options_.vsync = longest;
        options_.joystickSize = longest ? kJoystickSizes.second : kJoystickSizes.first;
        options_.width = longest ? 3840 : 0;
        options_.height = longest ? 2160 : 0;
        options_.frameRateCap = longest ? 144 : 0;
        options_.language = longest ? longestLanguage : "";
        for (auto& [action, key] : options_.keys) key = longest ? longestKey : "w";
        // Makes the first action's button read "Press a key" in the longest pass.
        binding_ = longest ? keyActions().front().name : "";
        // These fill the labels but also set visibility from the open flags, so they run before
        // show, which overrides it.
        refreshOptions();
        refreshControls();
        refreshDisplay();
        show("the options panel", optionsPanel_);
        show("the controls panel", controlsPanel_);
        show("the display panel", displayPanel_);
    }
    // It shows on the start screen and under every pause panel, shown now or later.
    bool pausePanel = false;
    // Unlike optionsReachable, this also counts a resume button that is hidden now, as long as it
    // belongs to the current scene.
    engine_.objects().forEach([&](SceneObject& o) {
        if (auto* b = o.get<Button>(); b && b->role == "resume" && engine_.objects().sceneOf(o) == engine_.sceneId()) pausePanel = true;
    });
    if (engine_.current() == startScreen_ || pausePanel) show("the Options button", optionsButton_);
    // Each ad is seen once with 30 seconds left and once at 0, where the closing words replace the
    // countdown.
    for (const auto& [primary, kind] : std::vector<std::pair<bool, std::string>>{
             {true, "rewarded"}, {true, "interstitial"}, {false, "video"}, {false, "rewardedVideo"}})
        for (double left : {30.0, 0.0}) {
            const AdLook look = adLook(primary, kind, left);
            adTitle_->text = look.title;
            adSource_->text = look.source;
            adCount_->text = look.count;
            adClose_->label = look.close;
            show("the ad view", adView_);
        }
    // Both have to be back before refresh, which writes the labels from them and restores the real
    // visibility.
    options_ = saved;
    binding_ = savedBinding;
    hideAll();
    refresh();
}

// refreshAd comes first because it sets adShowing_, by which the other three decide whether to
// show.
void DesktopOverlays::refresh() {
    refreshAd();
    refreshOptions();
    refreshControls();
    refreshDisplay();
}

}  // namespace gold
