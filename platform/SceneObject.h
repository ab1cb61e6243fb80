#pragma once
// Scene objects, their transforms and components, and the weak handles scripts keep to them.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Math.h"

namespace gold {

class SceneObject;
class Component;
class Scheduler;
class Script;
struct TypeInfo;

// Index plus generation: a handle to a destroyed object never matches a newer one in its slot.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 means "no object"
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Resolves a handle; null when the object is missing, destroyed or its scene unloaded.
SceneObject* resolve(ObjectId id);

// Weak handle to a scene object. Every operation through an empty handle does nothing.
template <class T>
class Ref;

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const SceneObject* object);  // NOLINT: implicit on purpose, like a plain reference
    SceneObject* get() const { return resolve(id_); }
    // The object's first component of type T, as a weak handle (empty when either is missing).
    template <class T>
    Ref<T> get() const;
    SceneObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void setActive(bool active) const;
    bool activeFlag() const;
    void destroy(float delaySeconds = 0) const;
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

// Weak handle to a component: empty once its object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit on purpose
    T* get() const { return owner_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return owner_; }

private:
    ObjectRef owner_;
    T* ptr_ = nullptr;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    Quat rotation() const;  // world
    void setRotation(Quat world);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 eulerAngles() const { return rotation().toEuler(); }

    // The object's scale times its parents', axis by axis: exact for parents that are not turned
    // against their children's axes, an approximation otherwise (hence "lossy").
    Vec3 lossyScale() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        changed();
    }
    // Place and turn as one change that the object's watcher is not told of: physics writing
    // back its own body's move. Returns the transform's new version.
    std::uint64_t setLocalPlaceUntold(Vec3 p, Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        changed();
    }

    // Turn about one of the object's own axes.
    void rotateLocal(Vec3 axis, float degrees);
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

    Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
    Vec3 right() const { return rotation().rotate(Vec3::right()); }
    Vec3 up() const { return rotation().rotate(Vec3::up()); }

    // Changes whenever this object or one above it moves or is re-parented, and never comes
    // back to an earlier value; lets physics tell a teleport from its own writes.
    std::uint64_t version() const;

private:
    friend class SceneObject;
    void changed();
    // The world place is worked out when asked for and kept until this object or one above it
    // moves. A dirty transform's descendants are all dirty too, so dirtying stops at the first.
    void dirty() const;
    void refresh() const;
    SceneObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;  // the stamp of this transform's last change
    // One count for every transform, so the newest stamp along a parent chain always grows.
    static inline std::uint64_t lastStamp_ = 0;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable bool dirty_ = true;
};

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    // From the same free lists as objects: scene files make them by the thousand.
    static void* operator new(std::size_t size);
    static void operator delete(void* component, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* component, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(component, size, align);
    }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner_; }
    ObjectRef objectRef() const;
    Transform& transform() const;
    const TypeInfo* type() const { return type_; }
    // The component as a script, or null: worked out once when it is attached.
    Script* asScript() const { return script_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    // Engine hooks for components that live in an engine module (physics, audio, ...).
    virtual void onAttached() {}
    virtual void onDetaching() {}
    virtual void onActiveChanged(bool /*activeInTree*/) {}

protected:
    // A script says so as it is made: no cast per component attached.
    explicit Component(Script* self) : script_(self) {}

private:
    friend class SceneObject;
    friend class ObjectStore;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Script* script_ = nullptr;
    bool enabled_ = true;
};

// Hears of changes to a watched object's own place, layer or components' enabled flags: an
// engine module's hook, so what never changes costs it nothing per frame.
class ObjectWatcher {
public:
    virtual void objectChanged(SceneObject& object) = 0;

protected:
    ~ObjectWatcher() = default;
};

class SceneObject {
public:
    SceneObject(ObjectId id, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    // From free lists: objects are destroyed by the thousand, seldom in the cache.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }
    void setLayer(int l) {
        layer_ = l;
        if (watcher_) watcher_->objectChanged(*this);
    }
    // One watcher at most; null stops watching.
    void setWatcher(ObjectWatcher* w) { watcher_ = w; }
    ObjectWatcher* watcher() const { return watcher_; }

    bool activeFlag() const { return active_; }
    bool activeInTree() const;
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }

    SceneObject* parent() const { return resolve(parent_); }
    void setParent(SceneObject* parent);  // keeps the world position
    const std::vector<ObjectId>& children() const { return children_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = as<T>(c.get())) out.push_back(t);
        return out;
    }
    // A final class is its own exact type: one type comparison, where a failed cast walks the
    // whole class chain (objects are built by the thousand, each asking for a few components).
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    // Adds a component by C++ type; it must be known to the registry.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // `type`, from a caller that made the component from its registry entry, spares looking it up.
    Component& attach(std::unique_ptr<Component> component, const TypeInfo* type = nullptr);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class ObjectStore;
    friend class Transform;
    friend class Scheduler;
    void notifyActive(bool wasActive);

    // What destroying an object reads lies in its first two cache lines (objects start on one),
    // its only timed sequence included: a host destroyed is seldom in the cache, and a list
    // elsewhere would be one more line to wait for.
    ObjectId id_;
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    bool manySequences_ = false;  // they are listed by the scheduler, not here
    ObjectId parent_;
    std::vector<ObjectId> children_;
    void* sequence_ = nullptr;  // the frame of the one sequence it hosts
    std::uint64_t sequenceSerial_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_;  // empty: no tag
    // Read with the transform, beside it.
    ObjectWatcher* watcher_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    Transform transform_{*this};
};

inline void Transform::changed() {
    version_ = ++lastStamp_;
    if (!dirty_) dirty();
    if (owner_->watcher_) owner_->watcher_->objectChanged(*owner_);
}

inline std::uint64_t Transform::setLocalPlaceUntold(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    version_ = ++lastStamp_;
    if (!dirty_) dirty();
    return version_;  // the newest stamp of all, so the version along the whole chain
}

inline void Component::setEnabled(bool e) {
    enabled_ = e;
    if (ObjectWatcher* w = owner_ ? owner_->watcher() : nullptr) w->objectChanged(*owner_);
}

inline Transform& Component::transform() const { return owner_->transform(); }

template <class T>
Ref<T>::Ref(T* component) : owner_(component ? &component->object() : nullptr), ptr_(component) {}

template <class T>
Ref<T> ObjectRef::get() const {
    SceneObject* o = get();
    return o ? Ref<T>(o->get<T>()) : Ref<T>();
}

}  // namespace gold
