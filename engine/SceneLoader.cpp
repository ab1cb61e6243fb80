#include "engine/SceneLoader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/Engine.h"
#include "platform/Registry.h"
#include "platform/Script.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

using nlohmann::json;

struct SceneLoader::Build {
    std::string source;
    std::uint32_t sceneId = 0;
    bool instancing = false;  // resolving names may also look in the loaded scene
    std::map<std::string, SceneObject*> byName;
    struct Fields {
        SceneObject* object;
        Component* component;
        const json* desc;
        std::string where;
    };
    std::vector<Fields> fields;
    std::vector<SceneObject*> created;
    std::vector<ObjectId> ids;
    std::vector<SceneObject*> inactive;
};

namespace {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

class JsonField : public FieldSource {
public:
    JsonField(const json& v, std::string where, std::function<SceneObject*(const std::string&)> findObject,
              std::function<bool(const std::string&)> hasTemplate)
        : v_(v), where_(std::move(where)), find_(std::move(findObject)), hasTemplate_(std::move(hasTemplate)) {}

    bool asBool() const override {
        if (!v_.is_boolean()) fail("expected true or false");
        return v_.get<bool>();
    }
    int asInt() const override {
        if (!v_.is_number_integer()) fail("expected a whole number");
        return v_.get<int>();
    }
    float asFloat() const override {
        if (!v_.is_number()) fail("expected a number");
        return v_.get<float>();
    }
    std::string asString() const override {
        if (!v_.is_string()) fail("expected a text");
        return v_.get<std::string>();
    }
    Vec3 asVec3() const override {
        if (!v_.is_array() || v_.size() != 3 || !v_[0].is_number() || !v_[1].is_number() || !v_[2].is_number())
            fail("expected [x, y, z]");
        return {v_[0].get<float>(), v_[1].get<float>(), v_[2].get<float>()};
    }
    Vec2 asVec2() const override {
        if (!v_.is_array() || v_.size() != 2 || !v_[0].is_number() || !v_[1].is_number()) fail("expected [x, y]");
        return {v_[0].get<float>(), v_[1].get<float>()};
    }
    Color asColor() const override {
        if (!v_.is_array() || (v_.size() != 3 && v_.size() != 4)) fail("expected [r, g, b] or [r, g, b, a]");
        for (auto& c : v_)
            if (!c.is_number()) fail("expected [r, g, b] or [r, g, b, a]");
        return {v_[0].get<float>(), v_[1].get<float>(), v_[2].get<float>(), v_.size() == 4 ? v_[3].get<float>() : 1.0f};
    }
    std::vector<std::string> asStrings() const override {
        if (!v_.is_array()) fail("expected a list of texts");
        std::vector<std::string> out;
        for (auto& s : v_) {
            if (!s.is_string()) fail("expected a list of texts");
            out.push_back(s.get<std::string>());
        }
        return out;
    }
    SceneObject& asObject() const override {
        std::string name = asString();
        SceneObject* o = find_(name);
        if (!o) fail("no object named " + inQuotes(name) + " in the scene");
        return *o;
    }
    TemplateRef asTemplate() const override {
        std::string name = asString();
        if (!hasTemplate_(name)) fail("no template named " + inQuotes(name) + " in the scene");
        return TemplateRef{name};
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw SceneError(where_ + ": " + what); }
    const json& v_;
    std::string where_;
    std::function<SceneObject*(const std::string&)> find_;
    std::function<bool(const std::string&)> hasTemplate_;
};

Vec3 readVec3(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw SceneError(where + ": expected [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

std::filesystem::path SceneLoader::pathOf(const std::string& sceneName) const {
    return engine_.config().scenesDir / (sceneName + ".json");
}

void SceneLoader::load(const std::string& sceneName) {
    auto path = pathOf(sceneName);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path.string() + ": scene " + inQuotes(sceneName) + " not found");
    std::stringstream ss;
    ss << in.rdbuf();
    loadFromText(ss.str(), path.string(), sceneName);
}

SceneObject& SceneLoader::buildObject(Build& b, const json& desc, SceneObject* parent, const std::string& where) {
    struct Guard {
        int& n;
        explicit Guard(int& c) : n(c) { ++n; }
        ~Guard() { --n; }
    } guard(building_);
    if (!desc.is_object()) throw SceneError(where + ": an object must be a { } table");
    auto nameIt = desc.find("name");
    if (nameIt == desc.end() || !nameIt->is_string()) throw SceneError(where + ": object without a \"name\"");
    const std::string name = nameIt->get<std::string>();
    const std::string here = b.source + ": object " + inQuotes(name);

    static const std::set<std::string> known{"name", "tag", "layer", "active", "position", "rotation", "scale",
                                             "components", "children"};
    for (auto& [key, value] : desc.items())
        if (!known.count(key)) throw SceneError(here + ": unknown key " + inQuotes(key));

    SceneObject& o = engine_.objects().create(name, b.sceneId);
    b.created.push_back(&o);
    b.ids.push_back(o.id());
    if (!b.byName.count(name)) b.byName[name] = &o;
    if (parent) o.setParent(parent);
    if (auto t = desc.find("tag"); t != desc.end()) {
        if (!t->is_string()) throw SceneError(here + ": key \"tag\": expected a text");
        o.setTag(t->get<std::string>());
    }
    if (auto l = desc.find("layer"); l != desc.end()) {
        if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 31)
            throw SceneError(here + ": key \"layer\": expected a whole number from 0 to 31");
        o.setLayer(l->get<int>());
    }
    if (auto p = desc.find("position"); p != desc.end()) o.transform().setLocalPosition(readVec3(*p, here + ": key \"position\""));
    if (auto r = desc.find("rotation"); r != desc.end())
        o.transform().setLocalRotation(Quat::euler(readVec3(*r, here + ": key \"rotation\"")));
    if (auto s = desc.find("scale"); s != desc.end()) o.transform().setLocalScale(readVec3(*s, here + ": key \"scale\""));
    if (auto a = desc.find("active"); a != desc.end()) {
        if (!a->is_boolean()) throw SceneError(here + ": key \"active\": expected true or false");
        if (!a->get<bool>()) b.inactive.push_back(&o);
    }
    if (auto comps = desc.find("components"); comps != desc.end()) {
        if (!comps->is_array()) throw SceneError(here + ": key \"components\": expected a list");
        for (auto& c : *comps) {
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string())
                throw SceneError(here + ": a component needs a \"type\"");
            const TypeInfo* info = engine_.registry().find(type->get<std::string>());
            if (!info) throw SceneError(here + ": unknown component " + inQuotes(type->get<std::string>()));
            auto comp = info->create();
            Component* raw = comp.get();
            o.attach(std::move(comp));
            b.fields.push_back({&o, raw, &c, here + ", component " + inQuotes(info->name)});
        }
    }
    if (auto kids = desc.find("children"); kids != desc.end()) {
        if (!kids->is_array()) throw SceneError(here + ": key \"children\": expected a list");
        for (auto& k : *kids) buildObject(b, k, &o, here + ", child");
    }
    return o;
}

void SceneLoader::dropBuilt(Build& b) {
    // Ids, not pointers: destroying a parent frees its children too.
    for (ObjectId id : b.ids)
        if (SceneObject* o = engine_.objects().get(id); o && !o->parent()) engine_.objects().destroyNow(*o);
    b.ids.clear();
    b.created.clear();
}

void SceneLoader::setFields(Build& b) {
    auto find = [&b](const std::string& name) -> SceneObject* {
        if (auto it = b.byName.find(name); it != b.byName.end()) return it->second;
        return b.instancing ? world::findAny(name) : nullptr;
    };
    auto hasTemplate = [this, &b](const std::string& name) {
        return b.instancing ? templates_.contains(name) : pendingTemplates_.contains(name);
    };
    for (auto& f : b.fields) {
        const TypeInfo* info = f.component->type();
        for (auto& [key, value] : f.desc->items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) throw SceneError(f.where + ": key \"enabled\": expected true or false");
                f.component->setEnabled(value.get<bool>());
                continue;
            }
            auto it = info->fields.find(key);
            if (it == info->fields.end()) throw SceneError(f.where + ": unknown field " + inQuotes(key));
            JsonField src(value, f.where + ": field " + inQuotes(key), find, hasTemplate);
            try {
                it->second.set(*f.component, src);
            } catch (const SceneError& e) {
                std::string msg = e.what();
                if (msg.rfind(b.source, 0) != 0) msg = f.where + ": field " + inQuotes(key) + ": " + msg;
                throw SceneError(msg);
            }
        }
        // A button must name an operation that exists on an object of the scene.
        if (auto* button = dynamic_cast<Button*>(f.component)) {
            if (button->operation.empty()) continue;
            SceneObject* target = button->targetObject.empty() ? f.object : find(button->targetObject);
            if (!target) throw SceneError(f.where + ": field \"target\": no object named " + inQuotes(button->targetObject));
            const TypeInfo* script = engine_.registry().find(button->targetScript);
            if (!script) throw SceneError(f.where + ": field \"script\": unknown script " + inQuotes(button->targetScript));
            if (!script->operations.count(button->operation))
                throw SceneError(f.where + ": field \"operation\": " + inQuotes(button->targetScript) + " has no operation " +
                                 inQuotes(button->operation));
            bool carries = false;
            for (auto& c : target->components()) carries = carries || c->type() == script;
            if (!carries)
                throw SceneError(f.where + ": field \"script\": object " + inQuotes(target->name()) + " carries no " +
                                 inQuotes(button->targetScript));
        }
    }
}

void SceneLoader::loadFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(sourceName + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw SceneError(sourceName + ": a scene file must be a { } table");
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "templates" && key != "name")
            throw SceneError(sourceName + ": unknown key " + inQuotes(key));
    json templates = doc.value("templates", json::object());
    if (!templates.is_object()) throw SceneError(sourceName + ": key \"templates\": expected a { } table");
    const json& objects = doc.contains("objects") ? doc["objects"] : json::array();
    if (!objects.is_array()) throw SceneError(sourceName + ": key \"objects\": expected a list");

    Build b;
    b.source = sourceName;
    b.sceneId = engine_.allocSceneId();
    pendingTemplates_ = templates;
    Build tb;  // the template being checked
    try {
        for (auto& desc : objects) buildObject(b, desc, nullptr, sourceName + ": an object");
        setFields(b);
        // Templates are checked by building each once, out of sight, and throwing it away.
        for (auto& [tname, tdesc] : templates.items()) {
            tb = Build{};
            tb.source = sourceName + ": template " + inQuotes(tname);
            tb.sceneId = b.sceneId;
            tb.byName = b.byName;
            buildObject(tb, tdesc, nullptr, tb.source);
            setFields(tb);
            dropBuilt(tb);
        }
    } catch (...) {
        dropBuilt(tb);
        dropBuilt(b);
        pendingTemplates_ = json::object();
        throw;
    }
    for (auto* o : b.inactive) o->setActive(false);

    // The new scene is sound: the old one goes, then the new one wakes.
    if (std::uint32_t old = engine_.sceneId()) engine_.objects().destroyScene(old);
    templates_ = std::move(templates);
    pendingTemplates_ = json::object();
    source_ = sourceName;
    engine_.setCurrentScene(sceneName, b.sceneId);
    pendingStarts_.clear();
    for (auto& m : engine_.modules()) m->onSceneLoaded();
    for (ObjectId id : b.ids)
        if (SceneObject* o = engine_.objects().get(id)) awakeObject(*o);
}

SceneObject* SceneLoader::instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                                      const std::string* name) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) return nullptr;
    Build b;
    b.source = source_ + ": template " + inQuotes(templateName);
    b.sceneId = engine_.sceneId();
    b.instancing = true;
    SceneObject* root = nullptr;
    try {
        root = &buildObject(b, *it, nullptr, b.source);
        setFields(b);
    } catch (const SceneError& e) {
        // Checked at load, so only a template naming an object destroyed since can fail here.
        logger().error(e.what());
        dropBuilt(b);
        return nullptr;
    }
    for (auto* o : b.inactive) o->setActive(false);
    if (name) root->setName(*name);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    ObjectRef keep(root);
    for (ObjectId id : b.ids)
        if (SceneObject* o = engine_.objects().get(id)) awakeObject(*o);
    if (!keep) return nullptr;  // it destroyed itself while waking
    return root;
}

void SceneLoader::onComponentAdded(SceneObject& object) {
    if (building_ == 0 && engine_.objects().sceneOf(object) == engine_.sceneId()) awakeObject(object);
}

void SceneLoader::awakeObject(SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (auto& c : object.components()) {
        auto* s = dynamic_cast<Script*>(c.get());
        if (!s || s->awoken_) continue;
        s->awoken_ = true;
        pendingStarts_.push_back({object.id(), s});
        s->onCreate();
        if (!engine_.objects().get(object.id())) return;  // awake destroyed its own object
    }
}

void SceneLoader::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& p : batch) {
        SceneObject* o = engine_.objects().get(p.object);
        if (!o) continue;
        if (!o->activeInHierarchy() || !p.script->enabled()) {
            pendingStarts_.push_back(p);  // starts once it is active and enabled
            continue;
        }
        if (p.script->started_) continue;
        p.script->started_ = true;
        p.script->start();
    }
}

}  // namespace gold
