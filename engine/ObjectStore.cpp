#include "engine/ObjectStore.h"

#include <algorithm>
#include <atomic>

#include "platform/Script.h"

namespace gold {

namespace {
std::atomic<std::uint64_t> g_treeStamp{1};
}

std::uint64_t ObjectStore::treeStamp() { return g_treeStamp.load(std::memory_order_relaxed); }
// The tree changes on the main thread only: a plain load and store, no locked add, on a path as
// hot as creating and destroying objects.
void ObjectStore::treeChanged() { g_treeStamp.store(g_treeStamp.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

SceneObject& ObjectStore::create(std::string name, std::uint32_t sceneId, std::size_t components) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.scene = sceneId;
    s.destroyAt = -1;
    s.serial = ++nextSerial_;
    s.object = std::make_unique<SceneObject>(ObjectId{index, s.generation}, std::move(name));
    if (components) s.object->components_.reserve(components);
    ++live_;
    treeChanged();
    return *s.object;
}

void ObjectStore::onAttach(SceneObject& object, Component& c) {
    if (auto* s = c.asScript()) scripts_.push_back({object.id(), s});
}

void ObjectStore::destroyOne(SceneObject& object) {
    if (object.isDestroyed()) return;
    // A destroyed object is seldom in the cache: its second line is asked for with the first,
    // so the waits overlap instead of following one another.
    __builtin_prefetch(reinterpret_cast<const char*>(&object) + 64);
    // Children first, so nothing is left pointing at a parent that is gone.
    if (!object.children_.empty()) {
        auto children = object.children_;
        for (ObjectId cid : children)
            if (SceneObject* c = get(cid)) destroyOne(*c);
    }
    if (onDestroying) onDestroying(object);
    for (auto& c : object.components())
        if (auto* s = c->asScript()) s->onDestroyed();
    for (auto& c : object.components()) c->onDetaching();
    object.destroyed_ = true;
    treeChanged();
    if (object.parent_.generation != 0)
        if (SceneObject* p = get(object.parent_)) std::erase(p->children_, object.id());
    Slot& slot = slots_[object.id().index];
    std::uint32_t index = object.id().index;
    if (slot.destroyAt >= 0) {
        --marked_;
        slot.destroyAt = -1;
    }
    slot.object.reset();
    ++slot.generation;  // handles to it now read as empty
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    --live_;
    scriptsDirty_ = true;
}

void ObjectStore::destroyNow(SceneObject& object) {
    destroyOne(object);
}

void ObjectStore::destroyLater(SceneObject& object, double at) {
    Slot& s = slots_[object.id().index];
    if (s.destroyAt >= 0 && s.destroyAt <= at) return;
    if (s.destroyAt < 0) ++marked_;
    s.destroyAt = at;
    pendingDestroy_.push_back(object.id());
}

bool ObjectStore::markedBy(const SceneObject& object, double now) const {
    for (const SceneObject* o = &object; o; o = get(o->parent_)) {
        const double at = slots_[o->id().index].destroyAt;
        if (at >= 0 && at <= now + 1e-7) return true;
    }
    return false;
}

std::size_t ObjectStore::collect(double now) {
    if (pendingDestroy_.empty()) return 0;
    std::size_t before = live_;
    std::vector<ObjectId> keep;
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (ObjectId id : pending) {
        SceneObject* o = get(id);
        if (!o) continue;
        Slot& s = slots_[id.index];
        if (s.destroyAt <= now + 1e-7) destroyOne(*o);
        else keep.push_back(id);
    }
    pendingDestroy_.insert(pendingDestroy_.end(), keep.begin(), keep.end());
    return before - live_;
}

void ObjectStore::destroyScene(std::uint32_t sceneId) {
    // By index: a handler run while destroying may create objects and grow the slots.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        SceneObject* o = slots_[i].object.get();
        if (o && slots_[i].scene == sceneId && !o->parent()) destroyOne(*o);
    }
    pendingDestroy_.clear();
    compactScripts();
}

void ObjectStore::compactScripts() {
    if (!scriptsDirty_) return;
    std::erase_if(scripts_, [this](const ScriptEntry& e) { return get(e.object) == nullptr; });
    scriptsDirty_ = false;
}

}  // namespace gold
