/*
 * Turns scene JSON into live objects, and makes further objects from templates or from a scene
 * object's description while the game runs. buildFromText describes the whole file first, checks
 * its vertex total, creates the objects with buildObject and then fills in values with setFields,
 * so a field may name an object further down the file. Templates are each built once as a check
 * and dropped again. The descriptions stay in SceneTemplates beside the JSON they point into, and
 * instantiateDesc builds from them without parsing again. A build that fails with a SceneError
 * removes the objects it made.
 */
#include "engine/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/ScenePlacement.h"
#include "engine/JsonNumbers.h"
#include "engine/MeshAssets.h"
#include "platform/Layers.h"
#include "platform/Registry.h"
#include "platform/Script.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

using nlohmann::json;

// The working state of one build. buildObject fills the lists, setFields reads them, and the
// caller then hides the inactive objects and records the descriptions. It holds plain pointers to
// objects and descriptions, so it is of no use once either is gone.
struct SceneLoader::Build {
    std::uint32_t sceneId = 0;
    bool instancing = false;  // resolving names may also look in the loaded scene
    const SceneTemplates* liveTemplates = nullptr;  // when instancing
    const nlohmann::json* newTemplates = nullptr;   // of the scene being built
    // A template being checked also sees the scene's objects, which come first.
    Build* scene = nullptr;
    // The built objects by name, the first of a name winning; filled when first asked, as most
    // instances never look a name up.
    std::unordered_map<std::string, SceneObject*> byName;
    // Entries of `ids` before this index are already in byName. If 3 of 5 are entered, the next
    // search adds the last two, so objects built after an earlier search are still found.
    std::size_t named = 0;  // of `ids`
    SceneObject* find(ObjectStore& store, const std::string& name) {
        for (; named < ids.size(); ++named)
            if (SceneObject* o = store.get(ids[named])) byName.try_emplace(o->name(), o);
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    // A component whose values are still to be set, with the descriptions they come from and that
    // error texts are made of.
    struct Fields {
        SceneObject* object;
        Component* component;
        const ObjectDesc* desc;
        const ObjectDesc::ComponentDesc* component_desc;
        // Error texts are only put together when something is wrong.
        std::string where() const {
            return desc->parts->origin + ": object \"" + desc->name + "\", component \"" + component_desc->type->name + "\"";
        }
    };
    std::vector<Fields> fields;
    // Parents stand before their children here, as buildObject adds an object before it goes down
    // into the children.
    std::vector<ObjectId> ids;
    // Objects the file marks as not active. They are hidden after setFields has succeeded, not as
    // they are made.
    std::vector<SceneObject*> inactive;
    std::vector<std::pair<ObjectId, const ObjectDesc*>> builtFrom;
    std::uint64_t placed = 0;  // the root's transform version once it was put in its place
    // Back to a fresh build, keeping the lists' room for the next instance.
    void reset() {
        // Each member needs its line here: instantiateDesc uses the same Build again, so one left
        // out would carry a value from one instance into the next.
        sceneId = 0;
        instancing = false;
        liveTemplates = nullptr;
        newTemplates = nullptr;
        scene = nullptr;
        if (named) byName.clear();  // an empty map's clear still wipes all its buckets
        named = 0;
        fields.clear();
        ids.clear();
        inactive.clear();
        builtFrom.clear();
        placed = 0;
    }
};

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}
SceneLoader::~SceneLoader() = default;

namespace {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Reads one JSON value as whatever type a field asks for, and throws a SceneError with the place
// when it does not fit. It keeps references to the value and to both lookup functions, so these
// must outlive it and the item sources made from it.
class JsonField : public FieldSource {
public:
    using Where = std::function<std::string()>;
    JsonField(const json& v, Where where, const std::function<SceneObject*(const std::string&)>& findObject,
              const std::function<bool(const std::string&)>& hasTemplate)
        : v_(v), where_(std::move(where)), find_(findObject), hasTemplate_(hasTemplate) {}

    bool asBool() const override {
        if (!v_.is_boolean()) fail("expected true or false");
        return v_.get<bool>();
    }
    int asInt() const override {
        // A number written as 3.0 is a float to the JSON library and is refused here, whole or
        // not. jsonInt then refuses integers that do not fit, such as 3000000000.
        if (!v_.is_number_integer()) fail("expected a whole number");
        auto i = jsonInt(v_);
        if (!i) fail("expected a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                     std::to_string(std::numeric_limits<int>::max()));
        return *i;
    }
    float asFloat() const override { return number(v_, "expected a number"); }
    std::string asString() const override {
        if (!v_.is_string()) fail("expected a text");
        return v_.get<std::string>();
    }
    Vec3 asVec3() const override {
        if (!v_.is_array() || v_.size() != 3) fail("expected [x, y, z]");
        return {number(v_[0], "expected [x, y, z]"), number(v_[1], "expected [x, y, z]"), number(v_[2], "expected [x, y, z]")};
    }
    Vec2 asVec2() const override {
        if (!v_.is_array() || v_.size() != 2) fail("expected [x, y]");
        return {number(v_[0], "expected [x, y]"), number(v_[1], "expected [x, y]")};
    }
    Color asColor() const override {
        const char* want = "expected [r, g, b] or [r, g, b, a]";
        if (!v_.is_array() || (v_.size() != 3 && v_.size() != 4)) fail(want);
        // Three numbers make an opaque colour; a fourth replaces the alpha of 1.
        return {number(v_[0], want), number(v_[1], want), number(v_[2], want), v_.size() == 4 ? number(v_[3], want) : 1.0f};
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
    // Where the name is looked up is decided by setFields, which supplies `find_`.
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

    std::vector<std::unique_ptr<FieldSource>> asList() const override {
        if (!v_.is_array()) fail("expected a list");
        std::vector<std::unique_ptr<FieldSource>> out;
        for (std::size_t i = 0; i < v_.size(); ++i) {
            // The outer place is copied in, so places chain for nested lists ("..., item 2, item
            // 1") without needing this source to stay. Items count from 1 in the text.
            Where w = [outer = where_, i] { return outer() + ", item " + std::to_string(i + 1); };
            out.push_back(std::make_unique<JsonField>(v_[i], std::move(w), find_, hasTemplate_));
        }
        return out;
    }
    std::vector<std::pair<std::string, std::unique_ptr<FieldSource>>> asTable() const override {
        if (!v_.is_object()) fail("expected a { } table");
        std::vector<std::pair<std::string, std::unique_ptr<FieldSource>>> out;
        for (auto& [key, value] : v_.items()) {
            Where w = [outer = where_, k = key] { return outer() + ", key " + inQuotes(k); };
            out.emplace_back(key, std::make_unique<JsonField>(value, std::move(w), find_, hasTemplate_));
        }
        return out;
    }
    // Being noreturn, it lets the readers above use the value right after the check.
    [[noreturn]] void fail(const std::string& what) const override { throw SceneError(where_() + ": " + what); }
    std::string where() const { return where_(); }

private:
    float number(const json& v, const char* want) const {
        if (!v.is_number()) fail(want);
        auto f = jsonFloat(v);
        if (!f) fail("number out of range (a float holds at most about 3.4e38)");
        return *f;
    }
    const json& v_;
    Where where_;
    const std::function<SceneObject*(const std::string&)>& find_;
    const std::function<bool(const std::string&)>& hasTemplate_;
};

// `where` is a callable, so the place text is put together when a check fails and not for each
// good vector.
template <class Where>
Vec3 readVec3(const json& v, const Where& where) {
    if (!v.is_array() || v.size() != 3) throw SceneError(where() + ": expected [x, y, z]");
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) throw SceneError(where() + ": expected [x, y, z]");
        auto f = jsonFloat(v[i]);
        if (!f) throw SceneError(where() + ": number out of range (a float holds at most about 3.4e38)");
        xyz[i] = *f;
    }
    return {xyz[0], xyz[1], xyz[2]};
}

// The vertices an object's generated mesh and mesh collider will hold; a value the build will
// refuse counts as its default.
double meshVertices(const SceneObjectDesc& d) {
    // An absent key and a value that is not a text both read as empty, which the code below takes
    // as no mesh named.
    auto text = [](const SceneObjectDesc::ComponentDesc& c, const char* key) -> std::string {
        for (auto& f : c.fields)
            if (f.key == key && f.value->is_string()) return f.value->get<std::string>();
        return {};
    };
    auto whole = [](const SceneObjectDesc::ComponentDesc& c, const char* key, int byDefault) {
        // Clamped before the cast, so a huge number still fits an int: 5000 segments count as
        // 1000.
        for (auto& f : c.fields)
            if (f.key == key && f.value->is_number_integer()) return static_cast<int>(std::clamp<long long>(f.value->get<long long>(), 0, 1000));
        return byDefault;
    };
    std::size_t vertices = 0, triangles = 0;  // of the object's mesh
    const SceneObjectDesc::ComponentDesc* collider = nullptr;
    for (auto& c : d.parts->components) {
        // Only remembered in the loop, since the MeshHolder whose triangles it may depend on can
        // come after it in the list.
        if (c.type->name == "MeshCollider") collider = &c;
        if (c.type->name != "MeshHolder") continue;
        std::string mesh = text(c, "mesh");
        PrimitiveSize def;
        if (meshes::isPrimitive(mesh)) {
            auto n = meshes::primitiveCounts(mesh, whole(c, "segments", def.segments), whole(c, "rings", def.rings));
            vertices = n.vertices, triangles = n.triangles;
        } else if (const MeshAsset* a = mesh.empty() ? nullptr : meshAsset(mesh)) {
            vertices = a->mesh->vertexCount(), triangles = a->mesh->triangleCount();
        }
    }
    double total = static_cast<double>(vertices);
    // A mesh of 500 vertices and 900 triangles with a collider that names no mesh counts 500 + 3 *
    // 900 = 3200. If the collider names its own, the mesh's triangles do not matter and the total
    // is 500 + 768 = 1268.
    if (collider) {
        std::string own = text(*collider, "mesh");
        // Its own built-in mesh is small; else it takes three corners of each of the mesh's triangles.
        total += own.empty() ? 3.0 * static_cast<double>(triangles) : 3.0 * 256;
    }
    for (auto& child : d.parts->children) total += meshVertices(child);
    return total;
}

}  // namespace

std::filesystem::path SceneLoader::pathOf(const std::string& sceneName) const {
    return engine_.config().scenesDir / (engine_.sceneFile(sceneName) + ".json");
}

// The path goes into error texts as the source, while the scene's own name is kept for the
// BuiltScene.
BuiltScene SceneLoader::build(const std::string& sceneName) {
    auto path = pathOf(sceneName);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path.string() + ": scene " + inQuotes(sceneName) + " not found");
    std::stringstream ss;
    ss << in.rdbuf();
    return buildFromText(ss.str(), path.string(), sceneName);
}

// Checks what a file says of one object and its children; values are checked when they are set.
SceneLoader::ObjectDesc SceneLoader::describe(const json& desc, const std::string& origin, const Where& where,
                                              Describing& in) const {
    if (!desc.is_object()) throw SceneError(where() + ": an object must be a { } table");
    auto nameIt = desc.find("name");
    if (nameIt == desc.end() || !nameIt->is_string()) throw SceneError(where() + ": object without a \"name\"");
    ObjectDesc d;
    auto parts = std::make_shared<ObjectDesc::Parts>();
    ObjectDesc::Parts& p = *parts;
    p.origin = origin;
    d.name = nameIt->get<std::string>();
    // Once the name is known, errors use it instead of the position in the list that `where`
    // gives. It is called on failure, so good objects cost no text.
    auto here = [&] { return origin + ": object " + inQuotes(d.name); };

    // Unknown keys are errors, so a misspelt "postion" stops the load instead of leaving the
    // object at its default place. A key added to the format must be added here as well.
    static const std::set<std::string> known{"name", "tag", "layer", "active", "position", "rotation", "scale",
                                             "components", "children"};
    for (auto& [key, value] : desc.items())
        if (!known.count(key)) throw SceneError(here() + ": unknown key " + inQuotes(key));
    if (auto t = desc.find("tag"); t != desc.end()) {
        if (!t->is_string()) throw SceneError(here() + ": key \"tag\": expected a text");
        p.tag = t->get<std::string>();
    }
    if (auto l = desc.find("layer"); l != desc.end()) {
        if (l->is_string()) {
            // A negative number is how byName reports an unknown name.
            p.layer = layers::byName(l->get<std::string>());
            if (p.layer < 0) throw SceneError(here() + ": key \"layer\": no layer is named " + inQuotes(l->get<std::string>()));
        } else {
            auto layer = jsonWhole(*l, 0, 31);
            if (!layer) throw SceneError(here() + ": key \"layer\": expected a layer name or a whole number from 0 to 31");
            p.layer = static_cast<int>(*layer);
        }
    }
    if (auto at = desc.find("position"); at != desc.end()) {
        d.position = readVec3(*at, [&] { return here() + ": key \"position\""; });
        d.hasPosition = true;
    }
    if (auto r = desc.find("rotation"); r != desc.end()) {
        p.rotation = Quat::euler(readVec3(*r, [&] { return here() + ": key \"rotation\""; }));
        p.hasRotation = true;
    }
    if (auto s = desc.find("scale"); s != desc.end()) {
        p.scale = readVec3(*s, [&] { return here() + ": key \"scale\""; });
        p.hasScale = true;
    }
    if (auto a = desc.find("active"); a != desc.end()) {
        if (!a->is_boolean()) throw SceneError(here() + ": key \"active\": expected true or false");
        p.active = a->get<bool>();
    }
    if (auto comps = desc.find("components"); comps != desc.end()) {
        if (!comps->is_array()) throw SceneError(here() + ": key \"components\": expected a list");
        for (auto& c : *comps) {
            // end() stands for "no type" here. The tests below run in order, so the iterator is
            // not dereferenced unless it points at a value.
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string())
                throw SceneError(here() + ": a component needs a \"type\"");
            const TypeInfo* info = engine_.registry().find(type->get<std::string>());
            if (!info) throw SceneError(here() + ": unknown component " + inQuotes(type->get<std::string>()));
            // -1 means the file says nothing of "enabled", and buildObject then leaves the
            // component as it was created; 0 and 1 are set.
            ObjectDesc::ComponentDesc cd{info, -1, {}};
            auto inComponent = [&] { return here() + ", component " + inQuotes(info->name); };
            for (auto& [key, value] : c.items()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!value.is_boolean()) throw SceneError(inComponent() + ": key \"enabled\": expected true or false");
                    cd.enabled = value.get<bool>() ? 1 : 0;
                    continue;
                }
                auto it = info->fields.find(key);
                if (it == info->fields.end()) throw SceneError(inComponent() + ": unknown field " + inQuotes(key));
                // Keeps addresses and not copies: the field's entry in the registry and the value
                // in the JSON document. Both must outlive the description. The value's type is not
                // looked at until setFields hands it to the field.
                cd.fields.push_back({key, &it->second, &value});
            }
            p.components.push_back(std::move(cd));
        }
    }
    if (auto kids = desc.find("children"); kids != desc.end()) {
        if (!kids->is_array()) throw SceneError(here() + ": key \"children\": expected a list");
        describeList(*kids, origin, [&](std::size_t i) { return here() + ", child number " + std::to_string(i + 1); }, in,
                     p.children);
    }
    // Copies made by describeList share this one Parts, so a change made to it later would reach
    // all of them.
    d.parts = std::move(parts);
    return d;
}

// An entry placing a template is described once; its copies differ only in name and place.
void SceneLoader::describeList(const json& list, const std::string& origin, const WhereItem& where, Describing& in,
                               std::vector<ObjectDesc>& out) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& item = list[i];
        const Where at = [&] { return where(i); };
        // An entry without "template" is an ordinary object and gives one description; one with it
        // may give many.
        if (!item.is_object() || !item.contains("template")) {
            out.push_back(describe(item, origin, at, in));
            continue;
        }
        Placement p = placementOf(item, in.templates, origin);
        // Moved into the list that lives with the templates before it is described, because the
        // description points into it. Described from a local value, it would be left with dangling
        // pointers.
        const json& base = in.placed.emplace_back(std::move(p.base));
        out.push_back(describe(base, origin, at, in));
        // An index and not a reference, as each push_back below may move the vector's elements.
        const std::size_t first = out.size() - 1;
        // Starts at 1 because the description just made stands for the first place. Three places
        // take one describe and two copies.
        for (std::size_t c = 1; c < p.places.size(); ++c) {
            // Copies the name, the position and the pointer to the shared parts, so components and
            // children are not described again.
            ObjectDesc copy = out[first];
            copy.name = p.nameOf(c);
            float xyz[3];
            for (int k = 0; k < 3; ++k) {
                // The copies do not pass through readVec3, so the float range is checked here.
                auto f = floatOf(p.places[c][k]);
                if (!f)
                    throw SceneError(origin + ": object " + inQuotes(copy.name) +
                                     ": key \"position\": number out of range (a float holds at most about 3.4e38)");
                xyz[k] = *f;
            }
            copy.position = {xyz[0], xyz[1], xyz[2]};
            out.push_back(std::move(copy));
        }
    }
}

const TypeInfo* SceneLoader::buttonType() const {
    // Looked up by C++ type on first use and then kept, as buildObject and setFields ask for each
    // component.
    if (!buttonType_) buttonType_ = engine_.registry().find(std::type_index(typeid(Button)));
    return buttonType_;
}

// Creates one object with its components and, through recursion, its children, but sets no field
// values: these are noted in b.fields for setFields. The address of `d` is kept in the build and
// later in the templates, so `d` must not move. `place` is given for the root of an instance and
// overrides the description's position and rotation, not its scale.
SceneObject& SceneLoader::buildObject(Build& b, const ObjectDesc& d, SceneObject* parent, const Place* place) {
    // Pairs beginBuild with endBuild even if a component's creation throws. Children open their
    // own guard inside the parent's, so the pairs nest.
    struct Guard {
        Lifecycle& l;
        explicit Guard(Lifecycle& lc) : l(lc) { l.beginBuild(); }
        ~Guard() { l.endBuild(); }
    } guard(engine_.objects().lifecycle());
    const ObjectDesc::Parts& p = *d.parts;
    SceneObject& o = engine_.objects().create(d.name, b.sceneId, p.components.size());
    b.ids.push_back(o.id());
    b.builtFrom.emplace_back(o.id(), &d);
    // Done before the local values are written, so these are the last word and count relative to
    // the parent.
    if (parent) o.setParent(parent);
    o.setTag(p.tag);
    o.setLayer(p.layer);
    // A child that names no place sits at its parent's, not at the world's origin.
    o.transform().setLocalPosition(place ? place->position : d.hasPosition ? d.position : Vec3{});
    o.transform().setLocalRotation(place ? place->rotation : p.hasRotation ? p.rotation : Quat{});
    o.transform().setLocalScale(p.hasScale ? p.scale : Vec3{1, 1, 1});
    // Noted while the root sits where it was asked to be; instantiateDesc compares it later to see
    // whether anything has moved it.
    if (place) b.placed = o.transform().version();
    if (!p.active) b.inactive.push_back(&o);
    for (auto& cd : p.components) {
        auto comp = cd.type->create();
        // Taken before attach receives ownership of the component; the pointer is still needed for
        // "enabled" and the fields.
        Component* raw = comp.get();
        o.attach(std::move(comp), cd.type);
        if (cd.enabled >= 0) raw->setEnabled(cd.enabled == 1);
        // A component without values needs no second pass, except a button, whose operation
        // setFields also checks.
        if (!cd.fields.empty() || cd.type == buttonType()) b.fields.push_back({&o, raw, &d, &cd});
    }
    for (auto& child : p.children) buildObject(b, child, &o);
    return o;
}

void SceneLoader::dropBuilt(Build& b) {
    // Ids, not pointers: destroying a parent frees its children too.
    for (ObjectId id : b.ids)
        if (SceneObject* o = engine_.objects().get(id); o && !o->parent()) engine_.objects().destroyNow(*o);
    // Makes a second call do nothing, which the failure path in buildFromText relies on when the
    // template build was already dropped or never begun.
    b.ids.clear();
}

// Runs after the whole tree exists, so a name resolves whether its object comes before or after
// the one that refers to it. It stops at the first error by throwing and leaves the clean-up to
// the caller.
void SceneLoader::setFields(Build& b) {
    ObjectStore& store = engine_.objects();
    // A template under check looks among the scene's objects first, then its own. An instance
    // looks among its own parts and then in the loaded scene. Both lookups are named variables
    // because JsonField keeps references to them.
    const std::function<SceneObject*(const std::string&)> find = [&b, &store](const std::string& name) -> SceneObject* {
        if (b.scene)
            if (SceneObject* o = b.scene->find(store, name)) return o;
        if (SceneObject* o = b.find(store, name)) return o;
        return b.instancing ? world::findAny(name).get() : nullptr;
    };
    const std::function<bool(const std::string&)> hasTemplate = [&b](const std::string& name) {
        // liveTemplates is not tested for null: whoever sets `instancing` must set it too, as
        // instantiateDesc does.
        return b.instancing ? b.liveTemplates->has(name) : b.newTemplates && b.newTemplates->contains(name);
    };
    for (auto& f : b.fields) {
        auto where = [&] { return f.where(); };
        for (auto& field : f.component_desc->fields) {
            // Made in place, not copied in: an instance sets its fields by the thousand.
            JsonField src(*field.value, [&] { return where() + ": field " + inQuotes(field.key); }, find, hasTemplate);
            try {
                // The field's setter calls the reader for its own type on `src`, so this is where
                // a value of the wrong type shows up.
                field.info->set(*f.component, src);
            } catch (const SceneError& e) {
                std::string msg = e.what();
                // A message that starts with the origin already tells its place, as those from
                // JsonField::fail do. Others, thrown by a setter itself, get the place put in
                // front.
                if (msg.rfind(f.desc->parts->origin, 0) != 0) msg = src.where() + ": " + msg;
                throw SceneError(msg);
            }
        }
        // A button must name an operation that exists on an object of the scene; an instance is
        // built from a template that was checked at load.
        auto* button = f.component_desc->type == buttonType() ? static_cast<Button*>(f.component) : nullptr;
        if (!button || b.instancing || button->operation.empty()) continue;
        // With no target named, the button acts on the object it sits on.
        SceneObject* target = button->targetObject.empty() ? f.object : find(button->targetObject);
        if (!target) throw SceneError(where() + ": field \"target\": no object named " + inQuotes(button->targetObject));
        const TypeInfo* script = engine_.registry().find(button->targetScript);
        if (!script) throw SceneError(where() + ": field \"script\": unknown script " + inQuotes(button->targetScript));
        if (!script->operations.count(button->operation))
            throw SceneError(where() + ": field \"operation\": " + inQuotes(button->targetScript) + " has no operation " +
                             inQuotes(button->operation));
        // The operation exists on the type, but the target must also carry a component of that
        // type. Types are compared by their TypeInfo address.
        bool carries = false;
        for (auto& c : target->components()) carries = carries || c->type() == script;
        if (!carries)
            throw SceneError(where() + ": field \"script\": object " + inQuotes(target->name()) + " carries no " +
                             inQuotes(button->targetScript));
    }
}

// The text is parsed and described in full before the first object is created, so errors in
// structure or names of components cost no clean-up. `sourceName` is what error texts begin with.
BuiltScene SceneLoader::buildFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName) {
    // Object descriptions point into the document, which lives as long as the scene does.
    auto sceneDoc = std::make_shared<json>();
    try {
        *sceneDoc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax and numbers too large for any type alike.
        throw SceneError(sourceName + ": not valid JSON: " + e.what());
    }
    const json& doc = *sceneDoc;
    if (!doc.is_object()) throw SceneError(sourceName + ": a scene file must be a { } table");
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "templates" && key != "name")
            throw SceneError(sourceName + ": unknown key " + inQuotes(key));
    // Template descriptions point into their document, which lives as long as they do.
    auto templateDoc = std::make_shared<const json>(doc.value("templates", json::object()));
    if (!templateDoc->is_object()) throw SceneError(sourceName + ": key \"templates\": expected a { } table");
    // Static because `objects` is a reference and must have something lasting to refer to; a file
    // without "objects" is an empty scene.
    static const json noObjects = json::array();
    const json& objects = doc.contains("objects") ? doc["objects"] : noObjects;
    measurePlacements(objects, *templateDoc, sourceName);
    if (!objects.is_array()) throw SceneError(sourceName + ": key \"objects\": expected a list");

    // Everything the file says is checked before anything is built.
    auto templates = std::make_shared<SceneTemplates>();
    // Handing both documents over keeps alive the values that the descriptions point at after this
    // function returns.
    templates->sceneDoc = sceneDoc;
    templates->doc = templateDoc;
    Describing in{*templateDoc, templates->placed};
    // buildObject stores the addresses of these elements, so the list must be complete before
    // building begins and must not grow afterwards.
    std::vector<ObjectDesc>& descs = templates->objects;
    describeList(objects, sourceName,
                 [&](std::size_t i) { return sourceName + ": object number " + std::to_string(i + 1) + " of \"objects\""; },
                 in, descs);
    for (auto& [tname, tdesc] : templateDoc->items()) {
        std::string origin = sourceName + ": template " + inQuotes(tname);
        templates->byName.emplace(tname, describe(tdesc, origin, [&] { return origin; }, in));
    }

    // Each placed copy counts, as it has its own entry in `descs`; a template counts once more for
    // itself. The sum is a double, so many large meshes cannot wrap it round to a small number
    // under the limit.
    double vertices = 0;
    for (auto& d : descs) vertices += meshVertices(d);
    for (auto& [tname, tdesc] : templates->byName) vertices += meshVertices(tdesc);
    if (vertices > kMaxSceneVertices)
        throw SceneError(sourceName + ": the scene's meshes and mesh colliders hold " +
                         std::to_string(static_cast<long long>(vertices)) + " vertices, more than the limit of " +
                         std::to_string(kMaxSceneVertices));

    Build b;
    b.sceneId = engine_.allocSceneId();
    b.newTemplates = templateDoc.get();
    // Declared outside the try so that the catch can still reach a template that failed halfway.
    Build tb;  // the template being checked
    try {
        // All objects of the scene come first and their values after, so setFields can find any of
        // them by name.
        for (auto& d : descs) buildObject(b, d, nullptr);
        setFields(b);
        // Template values are checked by building each once, out of sight, and throwing it away.
        for (auto& [tname, tdesc] : templates->byName) {
            // A new Build for each template, so neither its objects nor its fields mix with those
            // of the one before. `scene` lets its fields name objects of the scene.
            tb = Build{};
            tb.sceneId = b.sceneId;
            tb.newTemplates = b.newTemplates;
            tb.scene = &b;
            buildObject(tb, tdesc, nullptr);
            setFields(tb);
            dropBuilt(tb);
        }
    } catch (...) {
        // Either build may be empty here, which dropBuilt takes in its stride. The error goes on
        // to the caller unchanged.
        dropBuilt(tb);
        dropBuilt(b);
        throw;
    }
    for (auto* o : b.inactive) o->setActive(false);
    // Lets instantiateCopy find the description an object came from, children included.
    for (auto& [id, d] : b.builtFrom) templates->setBuiltFrom(id, d);
    // The objects are not activated here, unlike in instantiateDesc; the caller gets their ids.
    return BuiltScene{sceneName, b.sceneId, std::move(b.ids), std::move(templates)};
}

SceneObject* SceneLoader::instantiate(const SceneTemplates& templates, std::uint32_t sceneId,
                                      const std::string& templateName, Vec3 position, Quat rotation,
                                      std::string* name) {
    // An unknown template gives null with no log line, and `name` is left untouched.
    auto it = templates.byName.find(templateName);
    if (it == templates.byName.end()) return nullptr;
    return instantiateDesc(templates, sceneId, it->second, position, rotation, name);
}

SceneObject* SceneLoader::instantiateCopy(const SceneTemplates& templates, std::uint32_t sceneId, ObjectId original,
                                          Vec3 position, Quat rotation) {
    // The copy is made from what the file said of the original, so changes made to it since are
    // not carried over. Null comes back if the original has no description or is gone. The
    // original may be a child; its copy is a root.
    const ObjectDesc* desc = templates.descOf(original);
    if (!desc || !engine_.objects().get(original)) return nullptr;
    return instantiateDesc(templates, sceneId, *desc, position, rotation, nullptr);
}

SceneObject* SceneLoader::instantiateDesc(const SceneTemplates& templates, std::uint32_t sceneId,
                                          const ObjectDesc& desc, Vec3 position, Quat rotation,
                                          std::string* name) {
    // Instances are made by the thousand: their build lists are kept, not made each time. A
    // build taken is not shared, as waking an instance may make others.
    std::unique_ptr<Build> kept;
    // An instance made while another wakes finds the outer build gone from the list and takes or
    // makes a second one. Both are spares afterwards, so the list grows as deep as the nesting has
    // been.
    if (spareBuilds_.empty()) kept = std::make_unique<Build>();
    else {
        kept = std::move(spareBuilds_.back());
        spareBuilds_.pop_back();
    }
    // Returns the build on each way out, exceptions included, and resets it first so that a spare
    // is ready for use.
    struct GiveBack {
        std::vector<std::unique_ptr<Build>>& spares;
        std::unique_ptr<Build>& build;
        ~GiveBack() {
            build->reset();
            spares.push_back(std::move(build));
        }
    } giveBack{spareBuilds_, kept};
    Build& b = *kept;
    b.sceneId = sceneId;
    b.instancing = true;
    b.liveTemplates = &templates;
    SceneObject* root = nullptr;
    try {
        // A root has no parent, so its world place is its local one: set once, as it is made.
        const Place place{position, rotation};
        // The pointer is used after the try for naming, placing and waking; on failure it is not
        // used, as dropBuilt has destroyed the object.
        root = &buildObject(b, desc, nullptr, &place);
        setFields(b);
    } catch (const SceneError& e) {
        // Checked at load, so only a template naming an object destroyed since can fail here.
        logger().error(e.what());
        // Must come before the build is given back, as the reset empties `ids` and the half-made
        // objects could no longer be found.
        dropBuilt(b);
        return nullptr;
    }
    for (auto* o : b.inactive) o->setActive(false);
    // Done before waking, so a script that copies its own object as it wakes already finds the
    // description.
    for (auto& [id, d] : b.builtFrom) templates.setBuiltFrom(id, d);
    // Renamed after setFields, so fields that name the root by its name in the template have been
    // resolved. The caller's string is moved from.
    if (name) root->setName(std::move(*name));
    // Whatever moved it while its parts were made, the place asked for wins.
    if (root->transform().version() != b.placed) {
        // Reached when setting the fields or what followed changed the transform; otherwise the
        // version still matches and the work is saved.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    // Waking runs game code that may destroy the root. The reference then reads as empty, while
    // the plain pointer could not be tested.
    ObjectRef keep(root);
    // Each id is looked up afresh because an object woken earlier may have destroyed a later one.
    // Instances made meanwhile use another Build, so this list does not change under the loop.
    for (ObjectId id : b.ids)
        if (SceneObject* o = engine_.objects().get(id)) engine_.objects().onActivated(*o);
    if (!keep) return nullptr;  // it destroyed itself while waking
    return root;
}

}  // namespace gold
