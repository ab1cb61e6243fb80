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

}  // namespace gold
