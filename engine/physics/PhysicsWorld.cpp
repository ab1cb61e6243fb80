#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "platform/Script.h"

namespace gold {

using namespace physics_detail;

namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// A manifold point this close (or closer) counts as touching; triggers need a real overlap.
constexpr float kTouching = 0.01f;
constexpr float kMinSize = 1e-4f;

btTransform transformOf(const SceneObject& o) {
    return btTransform(bt(o.transform().rotation()), bt(o.transform().position()));
}

Vec3 lossyScale(const SceneObject& o) {
    Vec3 s{1, 1, 1};
    for (const SceneObject* p = &o; p; p = p->parent()) {
        Vec3 l = p->transform().localScale();
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

Vec3 absV(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace

struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit PairFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Proxy* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Proxy* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return world->collide(*a, *b);
    }
};

// --- life ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    bullet_ = makeBulletWorld(gravity_);
    filter_ = std::make_unique<PairFilter>(this);
    bullet_->world->getPairCache()->setOverlapFilterCallback(filter_.get());
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
    for (Entry* e : list_) {
        if (e->body) e->body->entry_ = nullptr;
        for (Collider* c : e->colliders) c->entry_ = nullptr;
        takeOut(*e);
    }
    for (auto& p : retired_) takeOut(*p);
    list_.clear();
    entries_.clear();
    retired_.clear();
    bullet_.reset();
}

PhysicsWorld* PhysicsWorld::current() {
    Engine* e = Engine::running();
    return e ? e->module<PhysicsWorld>() : nullptr;
}

Entry& PhysicsWorld::entryFor(SceneObject& object) {
    auto& slot = entries_[object.id().index];
    if (slot && slot->id == object.id()) return *slot;
    if (slot) removeEntry(*slot);
    auto e = std::make_unique<Entry>();
    e->id = object.id();
    e->object = &object;
    e->world = this;
    e->listIndex = list_.size();
    list_.push_back(e.get());
    dirty_.push_back(e->id);
    Entry& ref = *e;
    entries_[object.id().index] = std::move(e);
    return ref;
}

void PhysicsWorld::attach(RigidBody& body) {
    Entry& e = entryFor(body.object());
    if (e.body && e.body != &body) {
        engine_.log().error("a second RigidBody on one object is ignored", body.object().name());
        return;
    }
    e.body = &body;
    body.entry_ = &e;
    markDirty(&e);
}

void PhysicsWorld::attach(Collider& collider) {
    Entry& e = entryFor(collider.object());
    e.colliders.push_back(&collider);
    collider.entry_ = &e;
    markDirty(&e);
}

void PhysicsWorld::markDirty(Entry* e) {
    if (!e || e->dirty) return;
    e->dirty = true;
    dirty_.push_back(e->id);
}

void PhysicsWorld::flush() {
    if (dirty_.empty()) return;
    auto batch = std::move(dirty_);
    dirty_.clear();
    // By id: an entry removed since it was marked is simply gone.
    std::vector<Entry*> entries;
    bool onlyFixedSolids = true;
    for (ObjectId id : batch) {
        auto it = entries_.find(id.index);
        if (it == entries_.end() || it->second->id != id || !it->second->dirty) continue;
        entries.push_back(it->second.get());
        const Entry& e = *it->second;
        onlyFixedSolids = onlyFixedSolids && !e.body && std::none_of(e.colliders.begin(), e.colliders.end(), [](Collider* c) {
                              return c->isTrigger();
                          });
    }
    // The broadphase tree is never rebalanced on insert: colliders added in spatial order (a
    // maze, row by row) make it deep and every further insert slow. A batch of fixed solid
    // colliders goes in a fixed shuffled order, which keeps the tree shallow and the run
    // repeatable. Any other batch keeps its order, which decides the order contacts are solved in.
    if (onlyFixedSolids && entries.size() > 64) std::shuffle(entries.begin(), entries.end(), std::mt19937(20261223));
    for (Entry* e : entries)
        if (e->dirty) rebuild(*e);  // once, however often it was marked
}

void PhysicsWorld::onObjectDestroying(SceneObject& object) {
    auto it = entries_.find(object.id().index);
    if (it != entries_.end() && it->second->id == object.id()) removeEntry(*it->second);
}

void PhysicsWorld::removeEntry(Entry& e) {
    if (e.body) e.body->entry_ = nullptr;
    for (Collider* c : e.colliders) c->entry_ = nullptr;
    if (e.solid) retire(std::move(e.solid));
    for (auto& t : e.triggers) retire(std::move(t));
    e.triggers.clear();
    takeOut(e);
    Entry* last = list_.back();
    list_[e.listIndex] = last;
    last->listIndex = e.listIndex;
    list_.pop_back();
    entries_.erase(e.id.index);
}

void PhysicsWorld::onSceneLoaded() {
    // The old scene's objects are gone, and nobody is left to hear that their contacts ended.
    previous_.clear();
    events_.clear();
    retired_.clear();
}

// --- building --------------------------------------------------------------------------

std::unique_ptr<Proxy> PhysicsWorld::newProxy(Entry& e) {
    auto p = std::make_unique<Proxy>();
    p->id = nextProxyId_++;
    p->entry = &e;
    p->objectId = e.id;
    return p;
}

void PhysicsWorld::putIn(Proxy& p) {
    if (p.inWorld || !p.object) return;
    const short all = static_cast<short>(btBroadphaseProxy::AllFilter);
    if (auto* rb = btRigidBody::upcast(p.object.get())) bullet_->world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, all);
    else bullet_->world->addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter, all);
    p.inWorld = true;
}

void PhysicsWorld::takeOut(Proxy& p) {
    if (!p.inWorld) return;
    if (auto* rb = btRigidBody::upcast(p.object.get())) bullet_->world->removeRigidBody(rb);
    else bullet_->world->removeCollisionObject(p.object.get());
    p.inWorld = false;
}

void PhysicsWorld::takeOut(Entry& e) {
    if (e.solid) {
        takeOut(*e.solid);
        e.solid->object.reset();
    }
    for (auto& t : e.triggers) {
        takeOut(*t);
        t->object.reset();
    }
    e.solidShape = nullptr;
    e.shapes.clear();
    e.meshes.clear();
}

void PhysicsWorld::retire(std::unique_ptr<Proxy> p) {
    if (!p) return;
    takeOut(*p);
    p->object.reset();
    p->entry = nullptr;
    p->trigger = nullptr;
    retired_.push_back(std::move(p));
}

btCollisionShape* PhysicsWorld::makeShape(Entry& e, Collider& c, bool dynamic, bool withCenter) {
    const Vec3 s = absV(e.scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 size = static_cast<BoxCollider&>(c).size();
            shape = std::make_unique<btBoxShape>(btVector3(std::max(size.x * s.x * 0.5f, kMinSize),
                                                           std::max(size.y * s.y * 0.5f, kMinSize),
                                                           std::max(size.z * s.z * 0.5f, kMinSize)));
            break;
        }
        case ColliderShape::Sphere: {
            float r = static_cast<SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
            shape = std::make_unique<btSphereShape>(std::max(r, kMinSize));
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = cap.direction();
            float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(cap.radius() * across, kMinSize);
            float cylinder = std::max(cap.height() * along - 2 * r, 0.0f);
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderShape::Mesh: {
            auto points = static_cast<MeshCollider&>(c).resolvedTriangles();
            if (points.size() < 3) return nullptr;
            for (auto& p : points) p = {p.x * e.scale.x, p.y * e.scale.y, p.z * e.scale.z};
            if (dynamic) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (auto& p : points) hull->addPoint(bt(p), false);
                hull->recalcLocalAabb();
                shape = std::move(hull);
            } else {
                auto mesh = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i + 2 < points.size(); i += 3)
                    mesh->addTriangle(bt(points[i]), bt(points[i + 1]), bt(points[i + 2]));
                shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                e.meshes.push_back(std::move(mesh));
            }
            break;
        }
    }
    btCollisionShape* raw = shape.get();
    e.shapes.push_back(std::move(shape));
    Vec3 centre = c.center();
    if (withCenter && (centre.x != 0 || centre.y != 0 || centre.z != 0)) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        btTransform local = btTransform::getIdentity();
        local.setOrigin(bt(Vec3{centre.x * e.scale.x, centre.y * e.scale.y, centre.z * e.scale.z}));
        compound->addChildShape(local, raw);
        raw = compound.get();
        e.shapes.push_back(std::move(compound));
    }
    return raw;
}

void PhysicsWorld::buildSolidShape(Entry& e) {
    e.solidColliders.clear();
    e.solidShape = nullptr;
    e.compound = false;
    const bool dynamic = e.body && !e.body->isKinematic();
    std::vector<std::pair<Collider*, btCollisionShape*>> parts;
    for (Collider* c : e.colliders)
        if (c->enabled() && !c->isTrigger())
            if (btCollisionShape* s = makeShape(e, *c, dynamic, false)) parts.emplace_back(c, s);
    if (parts.empty()) return;
    Vec3 centre = parts[0].first->center();
    if (parts.size() == 1 && centre.x == 0 && centre.y == 0 && centre.z == 0) {
        e.solidColliders.push_back(parts[0].first);
        e.solidShape = parts[0].second;
        return;
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (auto& [c, s] : parts) {
        btTransform local = btTransform::getIdentity();
        Vec3 cc = c->center();
        local.setOrigin(bt(Vec3{cc.x * e.scale.x, cc.y * e.scale.y, cc.z * e.scale.z}));
        compound->addChildShape(local, s);
        e.solidColliders.push_back(c);
    }
    e.solidShape = compound.get();
    e.compound = true;
    e.shapes.push_back(std::move(compound));
}

void PhysicsWorld::rebuild(Entry& e) {
    SceneObject& o = *e.object;
    RigidBody* body = e.body;
    const bool dynamicNow = body && !body->isKinematic();

    // What the old body was doing carries over when it stays dynamic.
    btVector3 force(0, 0, 0), torque(0, 0, 0);
    bool wasSleeping = false, hadDynamic = false;
    if (e.solid && e.solid->object && e.solid->kind == Kind::Dynamic) {
        auto* old = btRigidBody::upcast(e.solid->object.get());
        if (old && dynamicNow) {
            hadDynamic = true;
            body->velocity_ = fromBt(old->getLinearVelocity());
            body->angularVelocity_ = fromBt(old->getAngularVelocity());
            force = old->getTotalForce();
            torque = old->getTotalTorque();
            wasSleeping = old->getActivationState() == ISLAND_SLEEPING;
        }
    }
    takeOut(e);
    e.dirty = false;
    e.layer = o.layer();
    e.scale = lossyScale(o);
    e.version = o.transform().version();
    for (Collider* c : e.colliders) c->enabledSeen_ = c->enabled();
    const bool active = o.activeInTree();
    const btTransform where = transformOf(o);

    buildSolidShape(e);
    if (body || e.solidShape) {
        if (!e.solid) e.solid = newProxy(e);
        Proxy& p = *e.solid;
        Collider* first = e.solidColliders.empty() ? nullptr : e.solidColliders[0];
        if (body) {
            p.kind = !e.solidShape ? Kind::Shapeless : dynamicNow ? Kind::Dynamic : Kind::Kinematic;
            if (!e.solidShape) {
                auto empty = std::make_unique<btEmptyShape>();
                e.solidShape = empty.get();
                e.shapes.push_back(std::move(empty));
            }
            const float mass = dynamicNow ? std::max(body->mass(), kMinSize) : 0.0f;
            btVector3 inertia(0, 0, 0);
            if (dynamicNow && p.kind == Kind::Dynamic) e.solidShape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.solidShape, inertia);
            info.m_startWorldTransform = where;
            info.m_friction = first ? first->friction() : 0.6f;
            info.m_restitution = first ? first->bounciness() : 0.0f;
            info.m_linearDamping = std::clamp(body->drag(), 0.0f, 1.0f);
            info.m_angularDamping = std::clamp(body->angularDrag(), 0.0f, 1.0f);
            auto rb = std::make_unique<btRigidBody>(info);
            if (!body->useGravity()) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (dynamicNow) {
                rb->setAngularFactor(btVector3(body->rotationFrozen(0) ? 0 : 1, body->rotationFrozen(1) ? 0 : 1,
                                               body->rotationFrozen(2) ? 0 : 1));
                rb->setLinearFactor(btVector3(body->positionFrozen(0) ? 0 : 1, body->positionFrozen(1) ? 0 : 1,
                                              body->positionFrozen(2) ? 0 : 1));
                rb->setLinearVelocity(bt(body->velocity_));
                rb->setAngularVelocity(bt(body->angularVelocity_));
                if (!body->allowSleep()) rb->setActivationState(DISABLE_DEACTIVATION);
            } else {
                rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Kinematic bodies must stay awake for Bullet to work out how fast they move.
                rb->setActivationState(DISABLE_DEACTIVATION);
            }
            p.object = std::move(rb);
        } else {
            p.kind = Kind::Static;
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(e.solidShape);
            co->setWorldTransform(where);
            co->setFriction(first->friction());
            co->setRestitution(first->bounciness());
            // Asleep, so the world leaves its bounds alone until we move it.
            co->setActivationState(ISLAND_SLEEPING);
            p.object = std::move(co);
        }
        p.object->setUserPointer(&p);
        p.layer = e.layer;
        p.meets = layerMasks_[e.layer & 31];
        if (active) {
            putIn(p);
            if (auto* rb = btRigidBody::upcast(p.object.get()); rb && dynamicNow) {
                if (hadDynamic) {
                    rb->applyCentralForce(force);
                    rb->applyTorque(torque);
                    if (wasSleeping && body->allowSleep()) rb->setActivationState(ISLAND_SLEEPING);
                }
            }
        }
    } else if (e.solid) {
        retire(std::move(e.solid));
    }

    auto old = std::move(e.triggers);
    e.triggers.clear();
    for (Collider* c : e.colliders) {
        if (!c->enabled() || !c->isTrigger()) continue;
        btCollisionShape* shape = makeShape(e, *c, false, true);
        if (!shape) continue;
        std::unique_ptr<Proxy> p;
        for (auto& q : old)
            if (q && q->trigger == c) p = std::move(q);
        if (!p) p = newProxy(e);
        p->trigger = c;
        p->kind = Kind::Trigger;
        p->moving = body != nullptr;
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(shape);
        co->setWorldTransform(where);
        co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (!p->moving) co->setActivationState(ISLAND_SLEEPING);
        co->setUserPointer(p.get());
        p->layer = e.layer;
        p->meets = layerMasks_[e.layer & 31];
        p->object = std::move(co);
        if (active) putIn(*p);
        e.triggers.push_back(std::move(p));
    }
    for (auto& q : old) retire(std::move(q));
}

btRigidBody* PhysicsWorld::anyBody(Entry* e) {
    if (!e) return nullptr;
    flush();
    if (!e->solid || !e->solid->object) return nullptr;
    return btRigidBody::upcast(e->solid->object.get());
}

btRigidBody* PhysicsWorld::dynamicBody(Entry* e) {
    btRigidBody* rb = anyBody(e);
    return rb && e->solid->kind == Kind::Dynamic ? rb : nullptr;
}

bool PhysicsWorld::collide(const Proxy& a, const Proxy& b) const {
    if (a.entry == b.entry || !a.entry || !b.entry) return false;
    if (!((a.meets >> b.layer) & 1u)) return false;
    if (a.kind == Kind::Shapeless || b.kind == Kind::Shapeless) return false;
    const bool ta = a.kind == Kind::Trigger, tb = b.kind == Kind::Trigger;
    if (ta && tb) return false;
    if (ta || tb) {
        const Proxy& t = ta ? a : b;
        const Proxy& other = ta ? b : a;
        return other.kind != Kind::Static || t.moving;
    }
    return a.kind == Kind::Dynamic || b.kind == Kind::Dynamic;
}

// --- the step --------------------------------------------------------------------------

void PhysicsWorld::teleport(Entry& e) {
    const btTransform where = transformOf(*e.object);
    if (e.solid && e.solid->object) {
        btCollisionObject* co = e.solid->object.get();
        auto* rb = btRigidBody::upcast(co);
        if (rb) rb->setCenterOfMassTransform(where);
        // Both ends of the move are the new place, so a kinematic body does not fly off.
        co->setWorldTransform(where);
        co->setInterpolationWorldTransform(where);
        if (rb && e.solid->kind == Kind::Dynamic) rb->activate(true);
        if (e.solid->inWorld) bullet_->world->updateSingleAabb(co);
    }
    for (auto& t : e.triggers) {
        t->object->setWorldTransform(where);
        if (t->inWorld) bullet_->world->updateSingleAabb(t->object.get());
    }
}

void PhysicsWorld::requestMove(Entry* e, const Vec3* position, const Quat* rotation) {
    if (!e) return;
    flush();
    if (e->solid && e->solid->kind == Kind::Kinematic && e->solid->inWorld) {
        e->pendingMove = true;
        if (position) {
            e->moveHasPosition = true;
            e->movePosition = *position;
        }
        if (rotation) {
            e->moveHasRotation = true;
            e->moveRotation = *rotation;
        }
        return;
    }
    if (position) e->object->transform().setPosition(*position);
    if (rotation) e->object->transform().setRotation(*rotation);
}

void PhysicsWorld::syncFromObjects() {
    for (Entry* e : list_) {
        if (e->dirty) continue;
        bool changed = e->object->layer() != e->layer;
        for (Collider* c : e->colliders) changed = changed || c->enabled() != c->enabledSeen_;
        if (changed) markDirty(e);
    }
    flush();
    for (Entry* e : list_) {
        const std::uint64_t v = e->object->transform().version();
        if (v != e->version) {
            e->version = v;
            Vec3 s = lossyScale(*e->object);
            if (s.x != e->scale.x || s.y != e->scale.y || s.z != e->scale.z) markDirty(e);
            else teleport(*e);
        }
        if (e->pendingMove && e->solid && e->solid->inWorld) {
            auto* rb = btRigidBody::upcast(e->solid->object.get());
            btTransform t = rb->getWorldTransform();
            if (e->moveHasPosition) t.setOrigin(bt(e->movePosition));
            if (e->moveHasRotation) t.setRotation(bt(e->moveRotation));
            // Only the target: Bullet works out the body's speed from where it was.
            rb->setWorldTransform(t);
        }
    }
    flush();
}

void PhysicsWorld::writeBack() {
    for (Entry* e : list_) {
        if (!e->solid || !e->solid->inWorld) continue;
        const Kind k = e->solid->kind;
        btCollisionObject* co = e->solid->object.get();
        if (k == Kind::Kinematic) {
            if (!e->pendingMove) continue;
            e->pendingMove = e->moveHasPosition = e->moveHasRotation = false;
        } else if (k == Kind::Dynamic || k == Kind::Shapeless) {
            if (!co->isActive()) continue;
        } else {
            continue;
        }
        const btTransform& t = co->getWorldTransform();
        Transform& tr = e->object->transform();
        if (e->object->parent()) {
            tr.setPosition(fromBt(t.getOrigin()));
            tr.setRotation(fromBt(t.getRotation()));
        } else {
            tr.setLocalPosition(fromBt(t.getOrigin()));
            tr.setLocalRotation(fromBt(t.getRotation()));
        }
        e->version = tr.version();
        if (!e->triggers.empty()) {
            const btTransform where = transformOf(*e->object);
            for (auto& p : e->triggers) {
                p->object->setWorldTransform(where);
                if (p->inWorld) bullet_->world->updateSingleAabb(p->object.get());
            }
        }
    }
}

Collider* PhysicsWorld::colliderOf(const Proxy& p, const btManifoldPoint* point, bool isBody0) const {
    if (p.trigger) return p.trigger;
    if (!p.entry || p.entry->solidColliders.empty()) return nullptr;
    const auto& list = p.entry->solidColliders;
    if (p.entry->compound && point) {
        int index = isBody0 ? point->m_index0 : point->m_index1;
        if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return list[static_cast<std::size_t>(index)];
    }
    return list[0];
}

void PhysicsWorld::addEvents(Event::Type type, const Pair& pair) {
    const btManifoldPoint* point = nullptr;
    btPersistentManifold* m = nullptr;
    if (pair.manifold >= 0) {
        m = bullet_->dispatcher->getManifoldByIndexInternal(pair.manifold);
        const float limit = type == Event::Trigger ? 0.0f : kTouching;
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() < limit) {
                point = &m->getContactPoint(j);
                break;
            }
    }
    // In the manifold body 0 is pair.a; its normal points from b towards a.
    Vec3 at, normal, va, vb;
    if (point) {
        at = (fromBt(point->getPositionWorldOnA()) + fromBt(point->getPositionWorldOnB())) * 0.5f;
        normal = fromBt(point->m_normalWorldOnB);
    }
    if (pair.a->object)
        if (auto* rb = btRigidBody::upcast(pair.a->object.get())) va = fromBt(rb->getLinearVelocity());
    if (pair.b->object)
        if (auto* rb = btRigidBody::upcast(pair.b->object.get())) vb = fromBt(rb->getLinearVelocity());
    events_.push_back({type, pair.a->objectId, pair.b->objectId, colliderOf(*pair.b, point, false), at, normal, vb - va});
    events_.push_back({type, pair.b->objectId, pair.a->objectId, colliderOf(*pair.a, point, true), at, -normal, va - vb});
}

void PhysicsWorld::collectContacts() {
    current_.clear();
    btCollisionDispatcher& d = *bullet_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        Proxy* a = proxyOf(m->getBody0());
        Proxy* b = proxyOf(m->getBody1());
        if (!a || !b) continue;
        const float limit = a->kind == Kind::Trigger || b->kind == Kind::Trigger ? 0.0f : kTouching;
        bool touching = false;
        for (int j = 0; j < points && !touching; ++j) touching = m->getContactPoint(j).getDistance() < limit;
        if (!touching) continue;
        const std::uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
        current_.push_back({lo << 32 | hi, a, b, i});
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // Compound bodies may touch through several manifolds: one pair each.
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());

    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < previous_.size()) {
        if (j == previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            const Pair& p = current_[i++];
            const bool trigger = p.a->kind == Kind::Trigger || p.b->kind == Kind::Trigger;
            addEvents(trigger ? Event::Trigger : Event::Begin, p);
        } else if (i == current_.size() || previous_[j].key < current_[i].key) {
            Pair p = previous_[j++];
            if (p.a->kind != Kind::Trigger && p.b->kind != Kind::Trigger) {
                p.manifold = -1;
                addEvents(Event::End, p);
            }
        } else {
            ++i;
            ++j;
        }
    }
    previous_.swap(current_);
}

void PhysicsWorld::deliver() {
    if (events_.empty()) return;
    auto events = std::move(events_);
    events_.clear();
    for (const Event& ev : events) {
        SceneObject* target = engine_.objects().get(ev.target);
        if (!target) continue;
        Contact contact;
        contact.other = ObjectRef(engine_.objects().get(ev.other));
        contact.point = ev.point;
        contact.normal = ev.normal;
        contact.relativeVelocity = ev.relativeVelocity;
        dispatch::toScripts(*target, [&](Script& s) {
            // A handler may have destroyed the other side by now.
            contact.collider = contact.other ? ev.otherCollider : nullptr;
            switch (ev.type) {
                case Event::Begin: s.onContactBegin(contact); break;
                case Event::End: s.onContactEnd(contact); break;
                case Event::Trigger: s.onTriggerEnter(contact); break;
            }
        });
    }
}

void PhysicsWorld::physicsStep(float dt) {
    syncFromObjects();
    bullet_->world->stepSimulation(dt, 0, dt);
    writeBack();
    collectContacts();
    retired_.clear();
    deliver();
}

// --- queries and settings --------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    std::uint32_t mask;
    const SceneObject* ignore;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t m, const SceneObject* ig)
        : ClosestRayResultCallback(from, to), mask(m), ignore(ig) {}
    bool needsCollision(btBroadphaseProxy* bp) const override {
        Proxy* p = proxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
        if (!p || !p->entry || p->kind == Kind::Trigger || p->kind == Kind::Shapeless) return false;
        if (!(mask & physics::layerBit(p->entry->layer))) return false;
        return !(ignore && p->entry->object == ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
                           const SceneObject* ignore) {
    Vec3 dir = direction.normalized();
    if (maxDistance <= 0 || dir.length() == 0) return false;
    flush();
    const btVector3 from = bt(origin), to = bt(origin + dir * maxDistance);
    RayCallback cb(from, to, layerMask, ignore);
    bullet_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        Proxy* p = proxyOf(cb.m_collisionObject);
        const auto& list = p->entry->solidColliders;
        hit->collider = list.empty() ? nullptr : list[0];
        if (p->entry->compound && cb.child >= 0 && static_cast<std::size_t>(cb.child) < list.size())
            hit->collider = list[static_cast<std::size_t>(cb.child)];
        hit->object = ObjectRef(p->entry->object);
        hit->point = fromBt(cb.m_hitPointWorld);
        hit->normal = fromBt(cb.m_hitNormalWorld).normalized();
        hit->distance = cb.m_closestHitFraction * maxDistance;
    }
    return true;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (layersCollide(a, b) == collide) return;
    if (collide) {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    } else {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    }
    // Pairs are only filtered when they are first found: put the objects of both layers back in.
    for (Entry* e : list_)
        if (e->layer == a || e->layer == b) markDirty(e);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] >> b) & 1u;
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    bullet_->world->setGravity(bt(g));
    // Bullet only hands the new gravity to awake bodies.
    for (Entry* e : list_)
        if (e->solid && e->solid->object && e->body && e->body->useGravity())
            if (auto* rb = btRigidBody::upcast(e->solid->object.get())) rb->setGravity(bt(g));
}

}  // namespace gold
