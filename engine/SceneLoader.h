#pragma once
// Builds scenes from their data files and instantiates their templates.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/SceneObject.h"

namespace gold {

class Engine;
class Script;
struct FieldInfo;
struct TypeInfo;

// An object of a scene file, checked once, built as often as needed.
struct SceneObjectDesc {
    std::string origin;  // "file" or "file: template "Name"", for errors
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Vec3 position, scale{1, 1, 1};
    Quat rotation;
    struct Field {
        std::string key;
        const FieldInfo* info;
        const nlohmann::json* value;
    };
    struct ComponentDesc {
        const TypeInfo* type;
        int enabled = -1;  // -1: as the component starts
        std::vector<Field> fields;
    };
    std::vector<ComponentDesc> components;
    std::vector<SceneObjectDesc> children;
};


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
    using ObjectDesc = SceneObjectDesc;
    struct Build;
    using Where = std::function<std::string()>;  // names the place in errors, built only then
    ObjectDesc describe(const nlohmann::json& desc, const std::string& origin, const Where& where) const;
    SceneObject& buildObject(Build& b, const ObjectDesc& desc, SceneObject* parent);
    void setFields(Build& b);
    void dropBuilt(Build& b);

    Engine& engine_;
    int building_ = 0;
    // The loaded scene's templates; their field values point into templateDoc_.
    std::shared_ptr<const nlohmann::json> templateDoc_;
    std::map<std::string, ObjectDesc> templates_;
    const nlohmann::json* pendingTemplates_ = nullptr;  // of the scene being built
    std::string source_;
    struct Pending {
        ObjectId object;
        Script* script;
    };
    std::vector<Pending> pendingStarts_;
};

}  // namespace gold
