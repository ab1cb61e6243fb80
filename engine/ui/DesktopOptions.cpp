/*
 * Reads the desktop options from a TOML file into a DesktopOptions and writes them back.
 * parseOptions starts from the defaults and lays what the text holds over them: a missing key
 * keeps its default, a number out of range is clamped, and a wrong type throws. loadOptions
 * answers such an exception by moving the file aside and starting from the defaults, so one bad
 * value drops the whole file's settings. saveOptions writes the same keys that parseOptions reads,
 * so a new option has to be added to both.
 */
#include "engine/ui/DesktopOptions.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/AtomicFile.h"
#include "engine/TomlText.h"
#include "platform/Log.h"

namespace gold {

std::filesystem::path defaultOptionsFile() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "goldroad" / "settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "goldroad" / "settings.toml";
    return std::filesystem::current_path() / "goldroad-settings.toml";
}

DesktopOptions parseOptions(const std::string& text, const std::string& where) {
    DesktopOptions o;
    {
        toml::table t = toml::parse(text, where);
        // Volumes lie between 0 and 1, so 1.7 in the file becomes 1. A whole number such as 1 is
        // accepted too.
        auto number = [&](const char* path, float fallback) {
            auto v = t.at_path(path);
            if (v && !v.is_number())
                throw std::runtime_error(std::string("\"") + path + "\" is not a number");
            // clamp lets NaN through, and a NaN volume could never be set back.
            if (v && !std::isfinite(v.value_or(0.0))) throw std::runtime_error(std::string("\"") + path + "\" is not a finite number");
            return std::clamp(static_cast<float>(v.value_or(static_cast<double>(fallback))), 0.0f, 1.0f);
        };
        auto flag = [&](const char* path, bool fallback) {
            auto v = t.at_path(path);
            if (v && !v.is_boolean()) throw std::runtime_error(std::string("\"") + path + "\" is not true or false");
            return v.value_or(fallback);
        };
        o.musicVolume = number("audio.music_volume", o.musicVolume);
        o.soundVolume = number("audio.sound_volume", o.soundVolume);
        o.fullscreen = flag("window.fullscreen", o.fullscreen);
        o.showFrameRate = flag("window.show_frame_rate", o.showFrameRate);
        // Like number, but with the caller's range: a joystick.x of 0.9 becomes 0.45.
        auto within = [&](const char* path, float fallback, float lo, float hi) {
            auto v = t.at_path(path);
            if (v && !v.is_number()) throw std::runtime_error(std::string("\"") + path + "\" is not a number");
            const double d = v.value_or(static_cast<double>(fallback));
            if (!std::isfinite(d)) throw std::runtime_error(std::string("\"") + path + "\" is not a finite number");
            return std::clamp(static_cast<float>(d), lo, hi);
        };
        o.joystickSize = within("joystick.size", o.joystickSize, kJoystickSizes.first, kJoystickSizes.second);
        o.joystickX = within("joystick.x", o.joystickX, kJoystickXs.first, kJoystickXs.second);
        o.joystickY = within("joystick.y", o.joystickY, kJoystickYs.first, kJoystickYs.second);
        if (auto keys = t.at_path("keys"); keys) {
            if (!keys.is_table()) throw std::runtime_error("\"keys\" is not a table");
            for (auto& [action, key] : *keys.as_table()) {
                const std::string name(action.str());
                // o.keys holds the default bindings from the start, so its keys serve as the list
                // of known actions.
                if (!o.keys.count(name)) throw std::runtime_error("\"keys." + name + "\" is not an action one can bind");
                if (!key.is_string() || !isKeyName(**key.as_string()))
                    throw std::runtime_error("\"keys." + name + "\" is not a key name");
                // Each binding is laid over the defaults through rebind, the same way takeKey sets
                // one in the panel.
                rebind(o.keys, name, **key.as_string());
            }
        }
        o.vsync = flag("window.vsync", o.vsync);
        auto whole = [&](const char* path, int fallback, int low, int high) {
            auto v = t.at_path(path);
            if (v && !v.is_integer()) throw std::runtime_error(std::string("\"") + path + "\" is not a whole number");
            // Clamped in 64 bits before the narrowing, so a width of 5000000000 becomes 16384 and
            // does not wrap around in an int.
            return static_cast<int>(std::clamp<std::int64_t>(v.value_or(static_cast<std::int64_t>(fallback)), low, high));
        };
        o.width = whole("window.width", o.width, 0, 16384);
        o.height = whole("window.height", o.height, 0, 16384);
        // A zero in either place makes both zero: 1920 x 0 is read as automatic, and
        // refreshDisplay can test the width alone.
        if (o.width == 0 || o.height == 0) o.width = o.height = 0;
        o.frameRateCap = whole("window.frame_rate_cap", o.frameRateCap, 0, 1000);
        auto lang = t.at_path("ui.language");
        if (lang && !lang.is_string()) throw std::runtime_error("\"ui.language\" is not a text");
        o.language = lang.value_or(std::string{});
        // saveOptions writes "auto" for an empty language; this turns it back.
        if (o.language == "auto") o.language.clear();
        // Letters and underscores pass, as in "pt_BR"; a hyphen or a digit throws.
        for (char ch : o.language)
            if (!((ch >= 'a' && ch <= 'z') || ch == '_' || (ch >= 'A' && ch <= 'Z')))
                throw std::runtime_error("\"ui.language\" is not a language code like \"fr\"");
    }
    return o;
}

DesktopOptions loadOptions(const std::filesystem::path& file, Log& log) {
    // With an error code, exists does not throw. A path that cannot be checked is treated like a
    // missing file, and nothing is moved aside.
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return DesktopOptions{};
    try {
        // The stream lives inside the try block, so it is closed before the handler moves the
        // file.
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("it cannot be read");
        return parseOptions(std::string((std::istreambuf_iterator<char>(in)), {}), file.string());
    } catch (const std::exception& e) {
        auto kept = keepDamagedFile(file);
        log.warning("options file " + file.string() + " is damaged (" + e.what() + "); kept as " + kept.string() +
                    ", using the default options");
        return DesktopOptions{};
    }
}

bool saveOptions(const std::filesystem::path& file, const DesktopOptions& o, Log& log) {
    // An empty path means the options are not kept on disk, which counts as success; loadOptions
    // gives the defaults for it.
    if (file.empty()) return true;
    toml::table t{{"audio", toml::table{{"music_volume", static_cast<double>(o.musicVolume)},
                                        {"sound_volume", static_cast<double>(o.soundVolume)}}},
                  {"window", toml::table{{"fullscreen", o.fullscreen}, {"show_frame_rate", o.showFrameRate},
                                         {"width", o.width}, {"height", o.height}, {"vsync", o.vsync},
                                         {"frame_rate_cap", o.frameRateCap}}},
                  {"ui", toml::table{{"language", o.language.empty() ? std::string("auto") : o.language}}},
                  {"joystick", toml::table{{"size", static_cast<double>(o.joystickSize)}, {"x", static_cast<double>(o.joystickX)},
                                           {"y", static_cast<double>(o.joystickY)}}}};
    // Filled from the map as it stands, so a newly added action is saved without a change here.
    toml::table keys;
    for (auto& [action, key] : o.keys) keys.insert(action, key);
    t.insert("keys", std::move(keys));
    std::ostringstream out;
    out << "# Gold Road options, written by the game's options panel.\n" << readableToml(t);
    if (writeFileAtomically(file, out.str())) return true;
    log.warning("options could not be saved to " + file.string());
    return false;
}

}  // namespace gold
