/*
 * Finds the user's folders from the desktop's configuration file and the environment, and picks
 * the screenshot folder from them. It only works out paths: no folder is created here.
 */
#include "engine/UserDirs.h"

#include <cstdlib>
#include <fstream>

namespace gold {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A value as the file writes it: "$HOME/Pictures" or "/absolute/path", in double quotes.
fs::path expand(std::string v, const std::string& home) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The backslash is tested first, so an escaped \$HOME stays literal text.
        if (v[i] == '\\' && i + 1 < v.size()) out += v[++i];
        else if (v.compare(i, 5, "$HOME") == 0) out += home, i += 4;
        else out += v[i];
    }
    return out;
}

}  // namespace

fs::path xdgUserDir(const std::string& name) {
    const std::string home = env("HOME");
    const std::string var = "XDG_" + name + "_DIR";
    fs::path dir;
    const std::string config = env("XDG_CONFIG_HOME").empty() ? (home.empty() ? "" : home + "/.config") : env("XDG_CONFIG_HOME");
    if (!config.empty()) {
        std::ifstream in(fs::path(config) / "user-dirs.dirs");
        std::string line;
        while (std::getline(in, line)) {
            auto start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            // The loop does not stop at a match, so the last line for a name wins.
            if (line.compare(start, var.size() + 1, var + "=") == 0) dir = expand(line.substr(start + var.size() + 1), home);
        }
    }
    // The environment is asked only when the file gave nothing.
    if (dir.empty() && !env(var.c_str()).empty()) dir = env(var.c_str());
    if (dir.empty() || !dir.is_absolute()) return {};
    std::error_code ec;
    // The text comparison needs no disk access. equivalent then catches other spellings, such as a
    // trailing slash or a symbolic link, and with an error code a missing folder counts as
    // different instead of throwing.
    if (!home.empty() && (dir.lexically_normal() == fs::path(home).lexically_normal() ||
                          fs::equivalent(dir, home, ec)))
        return {};
    return dir;
}

fs::path screenshotFolder(const fs::path& dataDir) {
    if (fs::path pictures = xdgUserDir("PICTURES"); !pictures.empty()) return pictures / "Gold Road";
    std::error_code ec;
    if (const std::string home = env("HOME"); !home.empty() && fs::is_directory(fs::path(home) / "Pictures", ec))
        return fs::path(home) / "Pictures" / "Gold Road";
    return dataDir / "screenshots";
}

}  // namespace gold
