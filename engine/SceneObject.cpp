#include "platform/SceneObject.h"

#include "engine/Engine.h"
#include "platform/Script.h"
#include "platform/World.h"

namespace gold {

SceneObject* resolve(ObjectId id) {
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

Vec3 Transform::position() const {
    SceneObject* p = owner_->parent();
    if (!p) return localPosition_;
    const Transform& pt = p->transform();
    Vec3 s = pt.localScale_;
    Vec3 scaled{localPosition_.x * s.x, localPosition_.y * s.y, localPosition_.z * s.z};
    return pt.position() + pt.rotation().rotate(scaled);
}

void Transform::setPosition(Vec3 world) {
    SceneObject* p = owner_->parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    Quat inv = pt.rotation();
    inv.x = -inv.x, inv.y = -inv.y, inv.z = -inv.z;
    Vec3 local = inv.rotate(world - pt.position());
    Vec3 s = pt.localScale_;
    setLocalPosition({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0});
}

Quat Transform::rotation() const {
    SceneObject* p = owner_->parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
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

void Transform::rotateLocal(Vec3 axis, float degrees) { setLocalRotation(localRotation_ * Quat::axisAngle(axis, degrees)); }

std::uint64_t Transform::version() const {
    SceneObject* p = owner_->parent();
    return version_ + owner_->hierarchyVersion_ + (p ? p->transform().version() : 0);
}

// --- SceneObject -------------------------------------------------------------------------

SceneObject::SceneObject(ObjectId id, std::string name) : id_(id), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInTree() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (!o->active_) return false;
    return !destroyed_;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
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
    for (ObjectId cid : children_)
        if (SceneObject* child = resolve(cid); child && child->active_) child->notifyActive(wasActive);
}

void SceneObject::setParent(SceneObject* parent) {
    Vec3 world = transform_.position();
    Quat rot = transform_.rotation();
    bool was = activeInTree();
    if (SceneObject* old = this->parent()) std::erase(old->children_, id_);
    parent_ = parent ? parent->id() : ObjectId{};
    if (parent) parent->children_.push_back(id_);
    ++hierarchyVersion_;
    ObjectStore::treeChanged();
    transform_.setPosition(world);
    transform_.setRotation(rot);
    notifyActive(was);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.script_ = dynamic_cast<Script*>(&c);
    components_.push_back(std::move(component));
    ObjectStore::treeChanged();
    if (Engine* e = Engine::running()) {
        if (!c.type_) c.type_ = e->registry().find(std::type_index(typeid(c)));
        e->objects().onAttach(*this, c);
    }
    c.onAttached();
    if (Engine* e = Engine::running()) e->objects().onAttached(*this);
    return c;
}

}  // namespace gold
