#include "app/SceneFiles.h"

#include <algorithm>

namespace gold {

namespace fs = std::filesystem;

std::vector<std::string> sceneNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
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

}  // namespace gold
