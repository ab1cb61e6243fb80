#pragma once
// The player's options of the desktop build, kept in settings.toml in the user's config folder.
// A damaged file is moved aside and logged, and the options start from their defaults.
#include <filesystem>
#include <map>
#include <utility>
#include <string>

#include "engine/ui/KeyBindings.h"

namespace gold {

class Log;

// The ranges the options panel steps the joystick through.
constexpr std::pair<float, float> kJoystickSizes{0.5f, 1.6f};
constexpr std::pair<float, float> kJoystickXs{0.08f, 0.45f};
constexpr std::pair<float, float> kJoystickYs{0.15f, 0.6f};

struct DesktopOptions {
    float musicVolume = 0.8f;
    float soundVolume = 1.0f;
    bool fullscreen = false;
    bool showFrameRate = false;
    // The touch joystick: its size against the scene's, and where its centre sits, as fractions
    // of the screen from the bottom left (the scenes' own place by default).
    float joystickSize = 1.0f;
    float joystickX = 0.15f;
    float joystickY = 0.25f;
    std::map<std::string, std::string> keys = defaultKeyBindings();
    // The display: 0 x 0 is the settings' window size (and the desktop's own mode in full screen).
    int width = 0;
    int height = 0;
    bool vsync = true;
    int frameRateCap = 0;  // frames a second at most; 0: no cap beyond vsync
    std::string language;  // "en", "fr", ...; empty: the one LANG / LC_MESSAGES names
    friend bool operator==(const DesktopOptions&, const DesktopOptions&) = default;
};

// The frame-rate caps the options panel steps through (0: none).
inline constexpr int kFrameRateCaps[] = {0, 30, 60, 120, 144};

// $XDG_CONFIG_HOME/goldroad/settings.toml, else ~/.config/goldroad/settings.toml.
std::filesystem::path defaultOptionsFile();

// The options a file's text gives; throws std::exception (toml::parse_error, or
// std::runtime_error naming the key) when it is damaged. `where` names it in errors.
DesktopOptions parseOptions(const std::string& text, const std::string& where);
// Missing file: the defaults. Values out of range are clamped.
DesktopOptions loadOptions(const std::filesystem::path& file, Log& log);
// False (and a warning) when the file could not be written.
bool saveOptions(const std::filesystem::path& file, const DesktopOptions& options, Log& log);

}  // namespace gold
