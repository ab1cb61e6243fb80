#include "platform/World.h"

#include "engine/Engine.h"

namespace gold {

namespace world {

namespace {
template <class Pred>
SceneObject* first(Pred pred, bool activeOnly) {
    Engine& e = Engine::require();
    SceneObject* found = nullptr;
    auto scene = e.sceneId();
    e.objects().forEach([&](SceneObject& o) {
        if (found || e.objects().sceneOf(o) != scene) return;
        if (activeOnly && !o.activeInTree()) return;
        if (pred(o)) found = &o;
    });
    return found;
}
}  // namespace

ObjectRef find(const std::string& name) {
    return first([&](SceneObject& o) { return o.name() == name; }, true);
}
ObjectRef findAny(const std::string& name) {
    return first([&](SceneObject& o) { return o.name() == name; }, false);
}
ObjectRef findWithTag(const std::string& tag) {
    return first([&](SceneObject& o) { return o.tag() == tag; }, true);
}
std::vector<ObjectRef> findAllWithTag(const std::string& tag) {
    Engine& e = Engine::require();
    std::vector<ObjectRef> out;
    auto scene = e.sceneId();
    e.objects().forEach([&](SceneObject& o) {
        if (e.objects().sceneOf(o) == scene && o.activeInTree() && o.tag() == tag) out.push_back(&o);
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
    return Engine::require().instantiate(templ.name, position, rotation, &name);
}
SceneObject* instantiate(const ObjectRef& original, Vec3 position, Quat rotation) {
    if (!original) return nullptr;
    return Engine::require().instantiateCopy(original.id(), position, rotation);
}

void destroy(SceneObject& object, float delaySeconds) {
    Engine& e = Engine::require();
    e.objects().destroyLater(object, e.time().time() + (delaySeconds > 0 ? delaySeconds : 0));
}
void destroyNow(SceneObject& object) { Engine::require().objects().destroyNow(object); }
std::size_t objectCount() { return Engine::require().objects().count(); }

}  // namespace world

}  // namespace gold
