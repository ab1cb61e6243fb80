#pragma once
// Finding, creating and destroying the objects of the loaded scene.
#include <string>
#include <vector>

#include "platform/SceneObject.h"

namespace gold {

// A template object of the scene file, instantiated at run time.
struct TemplateRef {
    std::string name;  // empty: no template set
    explicit operator bool() const { return !name.empty(); }
};

namespace world {

// Active objects only, exact and case-sensitive; an empty handle when nothing matches.
ObjectRef find(const std::string& name);
ObjectRef findWithTag(const std::string& tag);
std::vector<ObjectRef> findAllWithTag(const std::string& tag);

// Any object of the scene, active or not (scene-set references may point at hidden panels).
ObjectRef findAny(const std::string& name);

SceneObject& create(const std::string& name);
// Null when the template is not part of the current scene.
SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation);
SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, std::string name);
// A copy of an object of the scene as its scene file (or template) describes it, children
// included, at the given place; null when the object is missing or was made by code.
SceneObject* instantiate(const ObjectRef& original, Vec3 position, Quat rotation);

// Gone at the end of the frame (or after the delay, in scaled seconds).
void destroy(SceneObject& object, float delaySeconds = 0);
// Gone now; its sequences end and its handlers are never called again.
void destroyNow(SceneObject& object);

std::size_t objectCount();

}  // namespace world
}  // namespace gold
