#pragma once
// Settings from a TOML file over built-in defaults, so the game runs with no file at all.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gold {

class Settings {
public:
    Settings();  // the built-in defaults
    ~Settings();
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;

    // Overlays a file; throws std::runtime_error naming the file, line and key on bad input: a
    // syntax error, an unknown key, a value of the wrong kind or out of range.
    void loadFile(const std::filesystem::path& file);
    void loadText(const std::string& toml, const std::string& sourceName);
    // More built-in settings (the game's own): may set new keys as well as the engine's.
    void addDefaults(const std::string& toml, const std::string& sourceName);

    // Dotted paths, e.g. "ids.interstitial_url". A key missing from file and defaults gives `fallback`.
    std::string getString(const std::string& path, const std::string& fallback = {}) const;
    std::int64_t getInt(const std::string& path, std::int64_t fallback = 0) const;
    double getDouble(const std::string& path, double fallback = 0) const;
    bool getBool(const std::string& path, bool fallback = false) const;
    std::vector<std::string> getStrings(const std::string& path) const;
    bool has(const std::string& path) const;

    static const char* defaultsText();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool defining_ = false;  // the built-in text may bring new keys; files may not
};

Settings& settings();

}  // namespace gold
