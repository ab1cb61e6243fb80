#pragma once
// Builds scenes from their data files and instantiates their templates.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/SceneObject.h"

namespace gold {

class Engine;
class Script;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : engine_(engine) {}

    std::filesystem::path pathOf(const std::string& sceneName) const;
    // Builds the scene beside the current one, then swaps; on error the current scene stays and
    // SceneError names the file, the object and the key.
    void load(const std::string& sceneName);
    // Builds a scene from JSON text (tests); `sourceName` stands for the file in errors.
    void loadFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName);

    SceneObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation, const std::string* name);
    bool hasTemplate(const std::string& name) const { return templates_.count(name) != 0; }

    // Runs awake for scripts of an object that just became active, and queues their start.
    void awakeObject(SceneObject& object);
    void runPendingStarts();
    // A component added at run time wakes at once, like one the scene brought.
    void onComponentAdded(SceneObject& object);

private:
    struct Build;
    SceneObject& buildObject(Build& b, const nlohmann::json& desc, SceneObject* parent, const std::string& where);
    void setFields(Build& b);
    void dropBuilt(Build& b);

    Engine& engine_;
    int building_ = 0;
    nlohmann::json templates_ = nlohmann::json::object();
    nlohmann::json pendingTemplates_ = nlohmann::json::object();  // of the scene being built
    std::string source_;
    struct Pending {
        ObjectId object;
        Script* script;
    };
    std::vector<Pending> pendingStarts_;
};

}  // namespace gold
