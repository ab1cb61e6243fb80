/*
 * Keeps scene objects in a tree and derives each one's world placement and activity from its
 * ancestors. Parents and children are held as ids and looked up through the running engine at use,
 * so a link that no longer resolves is skipped. World position and rotation are cached: changes
 * mark a subtree dirty and the next read recomputes it, parents first. Changes to activity or
 * parent compare the state before and after, then pass a real change down to components and
 * children.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SizePool.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

SceneObject* resolve(ObjectId id) {
    // Generation 0 marks the empty id, which is what ObjectRef makes from a null pointer.
    if (id.generation == 0) return nullptr;
    Engine* e = Engine::running();
    return e ? e->objects().get(id) : nullptr;
}

ObjectRef::ObjectRef(const SceneObject* object) : id_(object ? object->id() : ObjectId{}) {}

void ObjectRef::setActive(bool active) const {
    if (auto* o = get()) o->setActive(active);
}
bool ObjectRef::activeFlag() const {
    auto* o = get();
    return o && o->activeFlag();
}
void ObjectRef::destroy(float delaySeconds) const {
    if (auto* o = get()) world::destroy(*o, delaySeconds);
}

ObjectRef Component::objectRef() const { return ObjectRef(owner_); }

// --- Transform ---------------------------------------------------------------------------

void Transform::dirty() const {
    dirty_ = true;
    // A child already dirty is skipped with its subtree: refreshing any descendant would have
    // refreshed that child too, so everything below it is still dirty.
    for (ObjectId cid : owner_->children_)
        if (SceneObject* c = resolve(cid); c && !c->transform_.dirty_) c->transform_.dirty();
}

void Transform::refresh() const {
    SceneObject* p = owner_->parent();
    if (!p) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    } else {
        const Transform& pt = p->transform();
        Vec3 s = pt.localScale_;
        Vec3 scaled{localPosition_.x * s.x, localPosition_.y * s.y, localPosition_.z * s.z};
        // Reading the parent through rotation() and position() refreshes it first when it is
        // dirty, and so on up to the root.
        Quat parentRotation = pt.rotation();
        worldPosition_ = pt.position() + parentRotation.rotate(scaled);
        worldRotation_ = parentRotation * localRotation_;
    }
    dirty_ = false;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* p = owner_->parent(); p; p = p->parent()) s = s.scaled(p->transform().localScale());
    return s;
}

Vec3 Transform::position() const {
    if (dirty_) refresh();
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    SceneObject* p = owner_->parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    // Undoes refresh() in reverse order. With an unrotated parent at x = 10 and scale 2, world x =
    // 14 gives local (14 - 10) / 2 = 2.
    const Transform& pt = p->transform();
    Quat inv = pt.rotation();
    // Negating x, y and z inverts the rotation only while the quaternion has unit length.
    inv.x = -inv.x, inv.y = -inv.y, inv.z = -inv.z;
    Vec3 local = inv.rotate(world - pt.position());
    Vec3 s = pt.localScale_;
    // An axis scaled to zero has no inverse, so its local coordinate becomes 0.
    setLocalPosition({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0});
}

Quat Transform::rotation() const {
    if (dirty_) refresh();
    return worldRotation_;
}

void Transform::setRotation(Quat world) {
    SceneObject* p = owner_->parent();
    if (!p) {
        setLocalRotation(world);
        return;
    }
    Quat inv = p->transform().rotation();
    inv.x = -inv.x, inv.y = -inv.y, inv.z = -inv.z;
    setLocalRotation(inv * world);
}

// Multiplying on the right turns about the object's own axis, not the parent's.
void Transform::rotateLocal(Vec3 axis, float degrees) { setLocalRotation(localRotation_ * Quat::axisAngle(axis, degrees)); }

std::uint64_t Transform::version() const {
    // The newest stamp, not a sum: a sum could come back to a value it had after a re-parent.
    std::uint64_t v = 0;
    for (const SceneObject* o = owner_; o; o = o->parent()) v = std::max({v, o->transform_.version_, o->hierarchyVersion_});
    return v;
}

// --- SceneObject -------------------------------------------------------------------------

SceneObject::SceneObject(ObjectId id, std::string name) : id_(id), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;
void* SceneObject::operator new(std::size_t size) { return poolAllocate(size); }
void SceneObject::operator delete(void* object, std::size_t size) noexcept { poolFree(object, size); }
void* Component::operator new(std::size_t size) { return poolAllocate(size); }
// The pool needs the allocated size back, so deleting through a Component pointer relies on a
// virtual destructor.
void Component::operator delete(void* component, std::size_t size) noexcept { poolFree(component, size); }

bool SceneObject::activeInTree() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->active_) return false;
    return !destroyed_;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    // Must be read before the flag changes; under an inactive parent both states are false and
    // nobody is notified.
    bool was = activeInTree();
    active_ = active;
    ObjectStore::treeChanged();
    notifyActive(was);
}

void SceneObject::notifyActive(bool wasActive) {
    bool now = activeInTree();
    if (now == wasActive) return;
    for (auto& c : components_) c->onActiveChanged(now);
    if (now) {
        if (Engine* e = Engine::running()) e->objects().onActivated(*this);
    }
    // Children switched off themselves stay inactive either way; the others shared this object's
    // earlier state, so wasActive holds for them too.
    for (ObjectId cid : children_)
        if (SceneObject* child = resolve(cid); child && child->active_) child->notifyActive(wasActive);
}

// Keeps the world position and rotation across the move, but not the world scale. The new parent
// must not be this object or one of its descendants, or walks up the parents would never end.
void SceneObject::setParent(SceneObject* parent) {
    Vec3 world = transform_.position();
    Quat rot = transform_.rotation();
    bool was = activeInTree();
    if (SceneObject* old = this->parent()) std::erase(old->children_, id_);
    parent_ = parent ? parent->id() : ObjectId{};
    if (parent) parent->children_.push_back(id_);
    // Descendants pass through this object in version(), so they see the new stamp as well.
    hierarchyVersion_ = ++Transform::lastStamp_;
    ObjectStore::treeChanged();
    transform_.dirty();
    // These setters convert against the new parent, so they must follow the change of parent_.
    transform_.setPosition(world);
    transform_.setRotation(rot);
    notifyActive(was);
}

Component& SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    // Taken before the move; the component itself stays put when its owning pointer goes into the
    // list.
    Component& c = *component;
    c.owner_ = this;
    if (type) c.type_ = type;  // a script has said it is one as it was made
    components_.push_back(std::move(component));
    ObjectStore::treeChanged();
    if (Engine* e = Engine::running()) {
        // typeid on the reference yields the concrete class, not Component.
        if (!c.type_) c.type_ = e->registry().find(std::type_index(typeid(c)));
        e->objects().onAttach(*this, c);
    }
    c.onAttached();
    if (Engine* e = Engine::running()) e->objects().onAttached(*this);
    return c;
}

}  // namespace gold
