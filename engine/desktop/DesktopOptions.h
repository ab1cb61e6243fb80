#pragma once
// The player's options of the desktop build, kept in settings.toml in the user's config folder.
// A damaged file is moved aside and logged, and the options start from their defaults.
#include <filesystem>
#include <string>

namespace gold {

class Log;

struct DesktopOptions {
    float musicVolume = 0.8f;
    float soundVolume = 1.0f;
    bool fullscreen = false;
    bool showFrameRate = false;
    friend bool operator==(const DesktopOptions&, const DesktopOptions&) = default;
};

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
