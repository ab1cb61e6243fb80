#pragma once
// The window's own panels, made of ordinary widgets drawn over every scene (kOverlayScene): the
// full-screen view of a simulated ad (the networks wait for the player: a countdown, then
// "watched to the end"; closing earlier pays no reward), the options panel, and the Options
// button that opens it on the start screen and under a pause panel. Their buttons are pressed
// like any scene's, and their close buttons carry the role "close".
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/DesktopOptions.h"
#include "platform/SceneObject.h"

namespace gold {

// What the ad view says of an ad of the primary network or the fallback's, of its kind, with
// `left` seconds still to watch.
struct AdLook {
    std::string title, source, count, close;
};
AdLook adLook(bool primary, const std::string& kind, double left);

class Button;
class Engine;
class TextWidget;
class UiAction;

class DesktopOverlays {
public:
    // `changed` runs after the panel changed `options`. The Options button shows on the scene
    // named `startScreen` and wherever a resume button shows.
    DesktopOverlays(Engine& engine, DesktopOptions& options, std::function<void()> changed, std::string startScreen);

    // Before the frame's input and again before drawing: shows what should show and writes the
    // texts. Changes nothing that is already right, so a still frame costs no new widget walk.
    void refresh();

    bool optionsOpen() const { return optionsOpen_; }
    void setOptionsOpen(bool open);
    bool adShowing() const { return adShowing_; }
    bool controlsOpen() const { return controlsOpen_; }
    // The controls panel waits for a key to bind: true when it took this one.
    bool takeKey(const std::string& name);
    // What the display panel offers: the display's modes, and the languages by code and name.
    void setDisplayModes(std::vector<std::pair<int, int>> modes) { modes_ = std::move(modes); }
    void setLanguages(std::vector<std::pair<std::string, std::string>> languages) { languages_ = std::move(languages); }

    // Shows each look the window's panels can take, one after another, for `visit` to measure:
    // the Options button where it shows, each panel open with its shortest and its longest
    // labels, the ad view of each kind of ad, counting and done. Everything is as it was after.
    void eachLook(const std::function<void(const std::string& look)>& visit);

private:
    struct Place {
        Vec2 offset;  // from the screen's centre, UI units
        Vec2 size;
    };
    SceneObject& object(const std::string& name, SceneObject* parent);
    void panel(SceneObject& parent, const std::string& name, Place place, bool fullScreen);
    TextWidget& text(SceneObject& parent, const std::string& name, Place place, int size, Color color);
    Button& button(SceneObject& parent, const std::string& name, Place place, std::function<void()> action);
    void buildAdView();
    void buildOptions();
    void buildControls();  // DesktopControlsPanel.cpp
    void refreshControls();
    void buildDisplay();
    void refreshDisplay();
    void refreshAd();
    void refreshOptions();
    bool optionsReachable();

    Engine& engine_;
    DesktopOptions& options_;
    std::function<void()> changed_;
    std::string startScreen_;
    bool optionsOpen_ = false;
    bool adShowing_ = false;
    bool controlsOpen_ = false;
    std::string binding_;  // the action waiting for its key

    // Made once and kept for the module's life: nothing else can reach the overlay's objects.
    SceneObject* adView_ = nullptr;
    SceneObject* optionsPanel_ = nullptr;
    SceneObject* optionsButton_ = nullptr;
    TextWidget *adTitle_ = nullptr, *adSource_ = nullptr, *adCount_ = nullptr;
    Button* adClose_ = nullptr;
    UiAction* adCloseAction_ = nullptr;
    TextWidget *musicValue_ = nullptr, *soundValue_ = nullptr;
    Button *fullscreenToggle_ = nullptr, *frameRateToggle_ = nullptr;
    SceneObject* controlsPanel_ = nullptr;
    std::vector<std::pair<std::string, Button*>> keyButtons_;  // by action
    TextWidget *joystickSize_ = nullptr, *joystickX_ = nullptr, *joystickY_ = nullptr;
    // The display panel: window or full screen, resolution, vsync, frame-rate cap, language.
    bool displayOpen_ = false;
    SceneObject* displayPanel_ = nullptr;
    Button *screenChoice_ = nullptr, *resolutionChoice_ = nullptr, *vsyncChoice_ = nullptr, *capChoice_ = nullptr,
           *languageChoice_ = nullptr;
    std::vector<std::pair<int, int>> modes_;
    std::vector<std::pair<std::string, std::string>> languages_;
};

}  // namespace gold
