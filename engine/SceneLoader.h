#pragma once
// Builds scenes from their data files and instantiates their templates.
#include <filesystem>
#include <deque>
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

// An object of a scene file, checked once, built as often as needed. The copies a placing
// entry makes differ only in name and place and share the rest.
struct SceneObjectDesc {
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
    struct Parts {
        std::string origin;  // "file" or "file: template "Name"", for errors
        std::string tag;
        int layer = 0;
        bool active = true;
        bool hasRotation = false, hasScale = false;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        std::vector<ComponentDesc> components;
        std::vector<SceneObjectDesc> children;
    };
    std::string name;
    bool hasPosition = false;
    Vec3 position;
    std::shared_ptr<const Parts> parts;
};

// The templates of a built scene and the descriptions its objects were built from; their field
// values point into `doc`, `sceneDoc` and `placed`.
struct SceneTemplates {
    std::shared_ptr<const nlohmann::json> doc;
    std::map<std::string, SceneObjectDesc> byName;
    bool has(const std::string& name) const { return byName.count(name) != 0; }

    std::shared_ptr<const nlohmann::json> sceneDoc;
    // Each placing entry's template with the entry's keys over it, once for all its copies.
    std::deque<nlohmann::json> placed;
    std::vector<SceneObjectDesc> objects;
    // What each object of the scene was built from, by slot, so it can be copied; an entry
    // counts only for the generation it was made for.
    struct BuiltFrom {
        std::uint32_t generation = 0;
        const SceneObjectDesc* desc = nullptr;
    };
    mutable std::vector<BuiltFrom> builtFrom;
    void setBuiltFrom(ObjectId id, const SceneObjectDesc* d) const {
        if (id.index >= builtFrom.size()) builtFrom.resize(id.index + 1);
        builtFrom[id.index] = {id.generation, d};
    }
    const SceneObjectDesc* descOf(ObjectId id) const {
        if (id.index >= builtFrom.size() || builtFrom[id.index].generation != id.generation) return nullptr;
        return builtFrom[id.index].desc;
    }
};

// A scene built beside the live one, not yet entered: its objects exist but have not woken.
struct BuiltScene {
    std::string name;
    std::uint32_t id = 0;
    std::vector<ObjectId> objects;
    std::shared_ptr<const SceneTemplates> templates;
};

// Parses scene files and builds their objects; entering a built scene is the engine's job.
class SceneLoader {
public:
    explicit SceneLoader(Engine& engine);
    ~SceneLoader();

    std::filesystem::path pathOf(const std::string& sceneName) const;
    // Builds the scene beside the current one; on error nothing of it is left and SceneError
    // names the file, the object and the key.
    BuiltScene build(const std::string& sceneName);
    // Builds a scene from JSON text (tests); `sourceName` stands for the file in errors.
    BuiltScene buildFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName);

    // Builds a template of the live scene `sceneId` and wakes it; null if it cannot.
    SceneObject* instantiate(const SceneTemplates& templates, std::uint32_t sceneId, const std::string& templateName,
                             Vec3 position, Quat rotation, std::string* name);
    // Builds another object as `original` was built (from its scene file or template) and wakes
    // it; null when the original was not built from a description.
    SceneObject* instantiateCopy(const SceneTemplates& templates, std::uint32_t sceneId, ObjectId original,
                                 Vec3 position, Quat rotation);

private:
    using ObjectDesc = SceneObjectDesc;
    struct Build;
    using Where = std::function<std::string()>;  // names the place in errors, built only then
    using WhereItem = std::function<std::string(std::size_t)>;
    struct Describing {
        const nlohmann::json& templates;
        std::deque<nlohmann::json>& placed;
    };
    ObjectDesc describe(const nlohmann::json& desc, const std::string& origin, const Where& where, Describing& in) const;
    void describeList(const nlohmann::json& list, const std::string& origin, const WhereItem& where, Describing& in,
                      std::vector<ObjectDesc>& out) const;
    // `place`: where an instance's root goes, given at once instead of the template's own.
    struct Place {
        Vec3 position;
        Quat rotation;
    };
    SceneObject& buildObject(Build& b, const ObjectDesc& desc, SceneObject* parent, const Place* place = nullptr);
    void setFields(Build& b);
    void dropBuilt(Build& b);
    const TypeInfo* buttonType() const;
    SceneObject* instantiateDesc(const SceneTemplates& templates, std::uint32_t sceneId, const ObjectDesc& desc,
                                 Vec3 position, Quat rotation, std::string* name);

    Engine& engine_;
    mutable const TypeInfo* buttonType_ = nullptr;
    std::vector<std::unique_ptr<Build>> spareBuilds_;
};

}  // namespace gold
