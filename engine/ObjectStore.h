#pragma once
// Owns every scene object: slots with generations, the script list, deferred destruction.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Lifecycle.h"
#include "platform/SceneObject.h"

namespace gold {

class Script;

class ObjectStore {
public:
    // `components`: how many it is about to be given, so its list is sized once.
    SceneObject& create(std::string name, std::uint32_t sceneId, std::size_t components = 0);
    SceneObject* get(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation && s.object ? s.object.get() : nullptr;
    }
    // Destroys the object and its children now.
    void destroyNow(SceneObject& object);
    // Marks for removal at the end of the frame, or once the scaled clock reaches `at`.
    void destroyLater(SceneObject& object, double at);
    // Whether the object (or a parent) is marked to go by the collect at `now`.
    bool leavingBy(const SceneObject& object, double now) const {
        // Nothing marked means nothing to walk: a scene start asks this of every collider.
        return marked_ != 0 && markedBy(object, now);
    }
    // Removes what is due; returns how many objects went.
    std::size_t collect(double now);
    void destroyScene(std::uint32_t sceneId);

    template <class F>
    void forEach(F&& f) const {
        for (auto& s : slots_)
            if (s.object && !s.object->isDestroyed()) f(*s.object);
    }
    std::size_t count() const { return live_; }
    std::uint32_t sceneOf(const SceneObject& o) const { return slots_[o.id().index].scene; }
    // Grows with every object created: the order of the scene file, for drawing widgets.
    std::uint64_t serialOf(const SceneObject& o) const { return slots_[o.id().index].serial; }

    // Called when a component joins an object, before and after its own attach hook.
    void onAttach(SceneObject& object, Component& c);
    void onAttached(SceneObject& object) { lifecycle_.componentAdded(object, sceneOf(object)); }
    // Called when an object becomes active in the tree.
    void onActivated(SceneObject& object) { lifecycle_.wake(object); }
    Lifecycle& lifecycle() { return lifecycle_; }

    struct ScriptEntry {
        ObjectId object;
        Script* script;
    };
    std::vector<ScriptEntry>& scripts() { return scripts_; }
    void compactScripts();

    std::function<void(SceneObject&)> onDestroying;  // engine hook

    // Moves whenever any store gains or loses an object, or an object is shown, hidden,
    // re-parented or given a component: what is worked out from the tree (the widgets in draw
    // order) is kept until it moves. Unique across stores, so a new store never reads as an old one.
    static std::uint64_t treeStamp();
    static void treeChanged();
    ~ObjectStore() { treeChanged(); }
    ObjectStore() = default;
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

private:
    struct Slot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 0;
        std::uint32_t scene = 0;
        double destroyAt = -1;
        std::uint64_t serial = 0;
    };
    void destroyOne(SceneObject& object);
    bool markedBy(const SceneObject& object, double now) const;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<ObjectId> pendingDestroy_;
    std::vector<ScriptEntry> scripts_;
    std::size_t live_ = 0;
    std::size_t marked_ = 0;  // live objects with a time to go
    std::uint64_t nextSerial_ = 0;
    bool scriptsDirty_ = false;
    Lifecycle lifecycle_{*this};
};

}  // namespace gold
