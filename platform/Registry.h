#pragma once
// The one table of component and script classes: how to create them, the fields a scene file may
// set, and the public operations callable by name (buttons, delayed calls, scenarios).
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/Audio.h"
#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

// Letters, digits, '_' and '-' only, and at least one of them.
bool isPlainAssetName(const std::string& name);

// Reads one field value from a scene file; throws SceneError (with the key) on a bad value.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    virtual bool asBool() const = 0;
    virtual int asInt() const = 0;
    virtual float asFloat() const = 0;
    virtual std::string asString() const = 0;
    virtual Vec3 asVec3() const = 0;
    virtual Vec2 asVec2() const = 0;
    virtual Color asColor() const = 0;
    virtual std::vector<std::string> asStrings() const = 0;
    // The name of a picture, sound or other asset: a plain name (letters, digits, _ and -), or
    // empty for none, so a scene cannot reach files outside the assets folders.
    std::string asAssetName() const;
    // An object of the scene by name (active or not); a missing name is an error.
    virtual SceneObject& asObject() const = 0;
    virtual TemplateRef asTemplate() const = 0;
    // A list whose items read like fields of their own.
    virtual std::vector<std::unique_ptr<FieldSource>> asList() const;
    // A { } table: each key with its value.
    virtual std::vector<std::pair<std::string, std::unique_ptr<FieldSource>>> asTable() const;
    // Throws SceneError naming this value's place in the file.
    [[noreturn]] virtual void fail(const std::string& what) const;
};

struct FieldInfo {
    std::function<void(Component&, const FieldSource&)> set;
    bool soundClips = false;  // names sound assets (a clip or a list of clips)
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>> operations;
    bool isScript = false;
    // A widget (its class says `kOnScreen`): drawn on the screen or taking pointers there.
    bool onScreen = false;
};

// Game-state values readable by name ("StartLevel1.a") for scenarios and tools.
struct StateField {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;  // parse from text
};

class Registry {
public:
    template <class T>
    class Builder {
    public:
        Builder(Registry& r, TypeInfo& t) : registry_(r), type_(t) {}
        template <class V>
        Builder& field(const std::string& name, V T::*member) {
            type_.fields[name].set = [member](Component& c, const FieldSource& src) {
                assignField(static_cast<T&>(c).*member, src);
            };
            type_.fields[name].soundClips = std::is_same_v<V, AudioClip> || std::is_same_v<V, std::vector<AudioClip>>;
            return *this;
        }
        Builder& op(const std::string& name, void (T::*fn)()) {
            type_.operations[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
            return *this;
        }
        // A field that needs custom parsing.
        Builder& custom(const std::string& name, std::function<void(T&, const FieldSource&)> fn) {
            type_.fields[name].set = [fn](Component& c, const FieldSource& src) { fn(static_cast<T&>(c), src); };
            return *this;
        }

    private:
        Registry& registry_;
        TypeInfo& type_;
    };

    template <class T>
    Builder<T> add(const std::string& name) {
        auto& t = types_[name];
        t.name = name;
        t.create = [] { return std::make_unique<T>(); };
        t.isScript = std::is_base_of_v<Script, T>;
        t.onScreen = requires { T::kOnScreen; };
        byType_[std::type_index(typeid(T))] = &t;
        return Builder<T>(*this, t);
    }

    const TypeInfo* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    const TypeInfo* find(std::type_index t) const {
        auto it = byType_.find(t);
        return it == byType_.end() ? nullptr : it->second;
    }

    void state(const std::string& name, StateField f) { state_[name] = std::move(f); }
    // The getter returns a reference to the live value, so registering never touches the state.
    template <class Get>
    void state(const std::string& name, Get get);
    const StateField* findState(const std::string& name) const {
        auto it = state_.find(name);
        return it == state_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, StateField>& allState() const { return state_; }

    // Calls a public operation by name on the component; false when it has none of that name.
    static bool call(Component& c, const std::string& operation);

private:
    static void assignField(bool& v, const FieldSource& s) { v = s.asBool(); }
    static void assignField(int& v, const FieldSource& s) { v = s.asInt(); }
    static void assignField(float& v, const FieldSource& s) { v = s.asFloat(); }
    static void assignField(std::string& v, const FieldSource& s) { v = s.asString(); }
    static void assignField(Vec3& v, const FieldSource& s) { v = s.asVec3(); }
    static void assignField(Vec2& v, const FieldSource& s) { v = s.asVec2(); }
    static void assignField(Color& v, const FieldSource& s) { v = s.asColor(); }
    static void assignField(std::vector<std::string>& v, const FieldSource& s) { v = s.asStrings(); }
    static void assignField(ObjectRef& v, const FieldSource& s) { v = &s.asObject(); }
    static void assignField(TemplateRef& v, const FieldSource& s) { v = s.asTemplate(); }
    static void assignField(AudioClip& v, const FieldSource& s) { v = AudioClip{s.asAssetName()}; }
    static void assignField(std::vector<AudioClip>& v, const FieldSource& s) {
        v.clear();
        for (auto& name : s.asStrings()) {
            if (!name.empty() && !isPlainAssetName(name)) s.fail("expected plain names (letters, digits, _ and -), not \"" + name + "\"");
            v.push_back(AudioClip{name});
        }
    }
    static void assignField(LayerMask& v, const FieldSource& s);
    template <class C>
    static void assignField(Ref<C>& v, const FieldSource& s);

    std::map<std::string, TypeInfo> types_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, StateField> state_;
};

// Thrown while loading a scene file; the text names the file, the object and the key.
struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class C>
void Registry::assignField(Ref<C>& v, const FieldSource& s) {
    SceneObject& o = s.asObject();
    C* c = o.get<C>();
    if (!c) throw SceneError("object \"" + o.name() + "\" has no component of the needed kind");
    v = c;
}

std::string stateToText(bool v);
std::string stateToText(int v);
std::string stateToText(float v);
std::string stateToText(const std::string& v);
void stateFromText(bool& v, const std::string& t);
void stateFromText(int& v, const std::string& t);
void stateFromText(float& v, const std::string& t);
void stateFromText(std::string& v, const std::string& t);

template <class Get>
void Registry::state(const std::string& name, Get get) {
    state_[name] = StateField{[get] { return stateToText(get()); }, [get](const std::string& t) { stateFromText(get(), t); }};
}

// The registry the running engine uses.
Registry& registry();

}  // namespace gold
