/*
 * Turns a scene argument into a scene name and folder, and builds the error text when nothing
 * matches. Names are checked through missingScene, which lists the folder with sceneNames only
 * after the file was not found.
 */
#include "app/SceneFiles.h"

#include <algorithm>

#include <unistd.h>

#include "app/GameSetup.h"

namespace gold {

namespace fs = std::filesystem;

std::vector<std::string> sceneNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the error text stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string missingScene(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::is_regular_file(dir / (name + ".json"), ec)) return {};
    std::string list;
    for (auto& n : sceneNames(dir)) list += (list.empty() ? "" : ", ") + n;
    return "no scene \"" + name + "\" in " + dir.string() +
           (list.empty() ? " (it holds no scene files)" : "; the scenes there are: " + list);
}

std::optional<SceneArgument> resolveSceneArgument(const std::string& given, const std::string& scenesDir,
                                                  std::ostream& out) {
    std::error_code ec;
    const fs::path asPath(given);
    // The ending or a slash makes it a path: "cave" is looked up as a name, "cave.json" and
    // "maps/cave" as files.
    if (asPath.extension() == ".json" || given.find('/') != std::string::npos) {
        if (!fs::is_regular_file(asPath, ec)) {
            out << given << ": no such scene file\n";
            return std::nullopt;
        }
        // "maps/cave.json" gives scene "cave" in "maps". A bare "cave.json" gives ".", because an
        // empty folder would mean the game's own scenes.
        return SceneArgument{asPath.stem().string(), asPath.parent_path().empty() ? "." : asPath.parent_path().string()};
    }
    if (auto why = missingScene(scenesDir.empty() ? defaultScenesDir() : fs::path(scenesDir), given); !why.empty()) {
        out << given << ": " << why << "\n";
        return std::nullopt;
    }
    return SceneArgument{given, scenesDir};
}

GameOptions scratchGameOptions(const std::string& kind, const std::string& scenesDir, const std::string& settingsFile) {
    GameOptions o;
    // The process id keeps processes running side by side apart; two calls with the same kind in
    // one process share a folder.
    o.dataDir = fs::temp_directory_path() / ("goldroad-" + kind + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    o.scenesDir = scenesDir;
    o.settingsFile = settingsFile;
    o.seed = 1;
    return o;
}

}  // namespace gold
