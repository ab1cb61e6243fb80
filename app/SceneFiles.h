#pragma once
// The scene files of a folder, for errors that name what is there.
#include <filesystem>
#include <string>
#include <vector>

namespace gold {

// Scene names (file names without ".json"), sorted.
std::vector<std::string> sceneNames(const std::filesystem::path& dir);
// Empty when the scene's file is there; otherwise says so and lists the scenes the folder has.
std::string missingScene(const std::filesystem::path& dir, const std::string& name);

}  // namespace gold
