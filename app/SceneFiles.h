#pragma once
// The scene files of a folder, for errors that name what is there.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace gold {

// Scene names (file names without ".json"), sorted.
std::vector<std::string> sceneNames(const std::filesystem::path& dir);
// Empty when the scene's file is there; otherwise says so and lists the scenes the folder has.
std::string missingScene(const std::filesystem::path& dir, const std::string& name);

// What a command-line scene argument names: a scene of the scenes folder by name, or a scene
// file by its path (its folder then holds the scenes its doors lead to).
struct SceneArgument {
    std::string scene;
    std::string scenesDir;
};
// Tells `out` why and gives nothing when the named scene or file is not there. An empty
// scenesDir means the game's own.
std::optional<SceneArgument> resolveSceneArgument(const std::string& given, const std::string& scenesDir,
                                                  std::ostream& out);

// Options of an engine that only loads scenes to look at them (the check and layout commands):
// a data folder of its own under the temporary folder, named by `kind` and the process, created.
struct GameOptions;
GameOptions scratchGameOptions(const std::string& kind, const std::string& scenesDir, const std::string& settingsFile);

}  // namespace gold
