/*
 * Gives game scripts their functions for finding, creating and destroying objects, each passed on
 * to the engine's object store. Lookups see the current scene only and favour the object with the
 * lowest serial; the single ones also pass through noted, hit or miss.
 */
#include "platform/World.h"

#include <algorithm>

#include "engine/Engine.h"

namespace gold {

namespace world {

namespace {
// Slots are reused last-freed-first, so slot order says nothing after an unload: lookups answer
// in creation order, which is the scene file's order on every load.
template <class Pred>
SceneObject* first(Pred pred, bool activeOnly) {
    // One pass keeps the oldest match so far. An object with a higher serial than that is skipped
    // before the costlier tests, and null is the answer when nothing matches.
    Engine& e = Engine::require();
    const ObjectStore& store = e.objects();
    SceneObject* found = nullptr;
    auto scene = e.sceneId();
    store.forEach([&](SceneObject& o) {
        if (store.sceneOf(o) != scene) return;
        if (found && store.serialOf(o) > store.serialOf(*found)) return;
        if (activeOnly && !o.activeInTree()) return;
        if (pred(o)) found = &o;
    });
    return found;
}
// Into the lookup journal, which records only while a script wakes or starts and someone listens.
SceneObject* noted(SceneObject* found, const std::string& key, bool byTag, bool anyState = false) {
    LookupJournal& j = Engine::require().objects().lifecycle().journal();
    if (j.recording()) j.note(key, byTag, anyState, found != nullptr);
    return found;
}
}  // namespace

ObjectRef find(const std::string& name) {
    return noted(first([&](SceneObject& o) { return o.name() == name; }, true), name, false);
}
// Also finds inactive objects, and notes the lookup as one made in any state.
ObjectRef findAny(const std::string& name) {
    return noted(first([&](SceneObject& o) { return o.name() == name; }, false), name, false, true);
}
ObjectRef findWithTag(const std::string& tag) {
    return noted(first([&](SceneObject& o) { return o.tag() == tag; }, true), tag, true);
}
std::vector<ObjectRef> findAllWithTag(const std::string& tag) {
    Engine& e = Engine::require();
    std::vector<ObjectRef> out;
    auto scene = e.sceneId();
    e.objects().forEach([&](SceneObject& o) {
        if (e.objects().sceneOf(o) == scene && o.activeInTree() && o.tag() == tag) out.push_back(&o);
    });
    // The store is walked in slot order, so the matches are sorted by serial to come out in
    // creation order.
    std::sort(out.begin(), out.end(), [&](const ObjectRef& a, const ObjectRef& b) {
        return e.objects().serialOf(*a.get()) < e.objects().serialOf(*b.get());
    });
    return out;
}

SceneObject& create(const std::string& name) {
    Engine& e = Engine::require();
    return e.objects().create(name, e.sceneId());
}

SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) {
    return Engine::require().instantiate(templ.name, position, rotation, nullptr);
}
SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, std::string name) {
    // The pointer to the name is what tells this call from the one above, which passes null.
    return Engine::require().instantiate(templ.name, position, rotation, &name);
}
SceneObject* instantiate(const ObjectRef& original, Vec3 position, Quat rotation) {
    // An empty reference yields null instead of a copy.
    if (!original) return nullptr;
    return Engine::require().instantiateCopy(original.id(), position, rotation);
}

void destroy(SceneObject& object, float delaySeconds) {
    Engine& e = Engine::require();
    // The delay becomes a moment on the game clock: 2 seconds asked for at time 10 is due at 12. A
    // negative delay counts as zero.
    e.objects().destroyLater(object, e.time().time() + (delaySeconds > 0 ? delaySeconds : 0));
}
void destroyNow(SceneObject& object) { Engine::require().objects().destroyNow(object); }
std::size_t objectCount() { return Engine::require().objects().count(); }

}  // namespace world

}  // namespace gold
