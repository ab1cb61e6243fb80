#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/physics/GameBroadphase.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/StepThreads.h"
#include "engine/physics/TriggerGroups.h"
#include "engine/physics/WorldPhysics.h"
#include "platform/Random.h"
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

// Where an object's solid part goes: the object's place, or its one collider's centre.
btTransform bodyPlace(const Entry& e) {
    btTransform t = transformOf(*e.object);
    if (e.offset) t.setOrigin(t * bt(e.bodyOffset));
    return t;
}

// The object's place under a body at `body`.
btTransform objectPlace(const Entry& e, const btTransform& body) {
    if (!e.offset) return body;
    btTransform t = body;
    t.setOrigin(body.getOrigin() - btMatrix3x3(body.getRotation()) * bt(e.bodyOffset));
    return t;
}

Vec3 absV(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace

// What the pair filter needs of a proxy, stamped on its Bullet object when it goes in: the
// broadphase asks for every new overlap, and the object is at hand where the proxy is not.
namespace stamp {
constexpr int kLayer = 0xff, kKindShift = 8, kMoving = 1 << 12, kGroup = 1 << 13;

void put(btCollisionObject& co, const Proxy& p) {
    co.setUserIndex((p.layer & kLayer) | static_cast<int>(p.kind) << kKindShift | (p.moving ? kMoving : 0) |
                    (p.group ? kGroup : 0));
    co.setUserIndex2(static_cast<int>(p.meets));
    co.setUserIndex3(p.entry ? static_cast<int>(p.objectId.index) : -1);
}
Kind kind(int s) { return static_cast<Kind>((s >> kKindShift) & 0xf); }
}  // namespace stamp

struct PairFilter : btOverlapFilterCallback, GameBroadphase::HeldApart {
    // Contacts between solid colliders when one side is dynamic; a trigger meets a solid when
    // either side has a body; never two parts of one object, nor layers kept apart.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int sa = a->getUserIndex(), sb = b->getUserIndex();
        const int ea = a->getUserIndex3(), eb = b->getUserIndex3();
        if ((ea < 0 && !(sa & stamp::kGroup)) || (eb < 0 && !(sb & stamp::kGroup)) || (ea >= 0 && ea == eb)) return false;
        if (!((static_cast<std::uint32_t>(a->getUserIndex2()) >> (sb & stamp::kLayer)) & 1u)) return false;
        const Kind ka = stamp::kind(sa), kb = stamp::kind(sb);
        if (ka == Kind::Shapeless || kb == Kind::Shapeless) return false;
        const bool ta = ka == Kind::Trigger, tb = kb == Kind::Trigger;
        if (ta && tb) return false;
        if (ta) return kb != Kind::Static || (sa & stamp::kMoving);
        if (tb) return ka != Kind::Static || (sb & stamp::kMoving);
        return ka == Kind::Dynamic || kb == Kind::Dynamic;
    }

    // Hundreds of pieces born in one place would otherwise start as thousands of deep contacts
    // that the solver pushes apart all at once: a pair found overlapping in the step both went in
    // is held apart until their bounds part. So is a pair of them that meets in the next
    // `spraySteps` steps, while the burst flies apart: its pieces cross paths by the thousand,
    // each crossing a new contact test for a few steps. Asked only of pairs the filter let in.
    bool holds(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override { return heldFor(p0, p1) > 0; }

    // Until the last of those steps: a pair that meets then is held whatever it did before, and
    // one that parted by then meets anew later. The walk of the first steps of a burst meets
    // its pieces' tens of thousands of overlaps, whose look-ups would cost more than the rest
    // of the step.
    bool passesOver(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override { return heldFor(p0, p1) > 1; }

    // How many more steps the pair would be held from its meeting now, at least; 0 when not held.
    std::uint32_t heldFor(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const int sa = a->getUserIndex(), sb = b->getUserIndex();
        if (stamp::kind(sa) != Kind::Dynamic || stamp::kind(sb) != Kind::Dynamic) return 0;
        if (!((apartAtBirth[sa & stamp::kLayer & 31] >> (sb & stamp::kLayer & 31)) & 1u)) return 0;
        const Proxy* pa = proxyOf(a);
        const Proxy* pb = proxyOf(b);
        if (!pa || !pb || pa->born != pb->born || step - pa->born >= spraySteps) return 0;
        return spraySteps - (step - pa->born);
    }

    bool passingOver() const override { return lastBirth != kNever && step - lastBirth + 1 < spraySteps; }

    static constexpr std::uint32_t kNever = 0xffffffffu;
    std::uint32_t apartAtBirth[32] = {};
    std::uint32_t lastBirth = kNever;  // the step the last dynamic body went into the world in
    std::uint32_t step = 0;        // steps taken so far
    std::uint32_t spraySteps = 1;  // the steps after birth in which meeting pieces are held apart
    float spraySeconds = 0;
};

// --- life ------------------------------------------------------------------------------

namespace {
constexpr std::size_t kShapeSize = std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape),
                                             sizeof(btCapsuleShapeX), sizeof(btCapsuleShapeZ), sizeof(btEmptyShape)});
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsTuning& tuning)
    : engine_(engine),
      entryPool_(sizeof(Entry)),
      proxyPool_(sizeof(Proxy)),
      bodyPool_(sizeof(btRigidBody)),
      objectPool_(sizeof(btCollisionObject)),
      shapePool_(kShapeSize),
      base_(tuning),
      applied_(tuning) {
    bullet_ = makeBulletWorld(gravity_, tuning);
    filter_ = std::make_unique<PairFilter>();
    bullet_->world->getPairCache()->setOverlapFilterCallback(filter_.get());
    static_cast<GameBroadphase*>(bullet_->broadphase.get())->holdApart(filter_.get());
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
    for (Entry* e : list_) {
        if (e->body) e->body->entry_ = nullptr;
        for (Collider* c : e->colliders) c->entry_ = nullptr;
        if (engine_.objects().get(e->id) == e->object) e->object->setWatcher(nullptr);
        takeOut(*e);
    }
    for (auto& p : retired_) takeOut(*p);
    list_.clear();
    entries_.clear();
    retired_.clear();
    groups_.clear();
    treeless_ = 0;
    bullet_.reset();
}

PhysicsWorld* PhysicsWorld::current() {
    Engine* e = Engine::running();
    return e ? e->module<PhysicsWorld>() : nullptr;
}

// Defined here, not defaulted where declared: a defaulted one makes `T()` zero the whole object
// before the members take their own start values, twice the stores of every entry made.
Proxy::Proxy() = default;
Entry::Entry() = default;

void Entry::objectChanged(SceneObject&) { world->touch(*this); }

void PhysicsWorld::touch(Entry& e) {
    if (e.touched) return;
    e.touched = true;
    touched_.push_back(e.id);
}

Entry* PhysicsWorld::entryOf(ObjectId id) const {
    if (id.index >= entries_.size()) return nullptr;
    Entry* e = entries_[id.index].get();
    return e && e->id == id ? e : nullptr;
}

Entry& PhysicsWorld::entryFor(SceneObject& object) {
    if (entries_.size() <= object.id().index) entries_.resize(object.id().index + 1);
    auto& slot = entries_[object.id().index];
    if (slot && slot->id == object.id()) return *slot;
    if (slot) removeEntry(*slot);
    auto e = makePooled<Entry>(entryPool_);
    e->id = object.id();
    e->object = &object;
    e->world = this;
    e->listIndex = list_.size();
    list_.push_back(e.get());
    dirty_.push_back(object.id());  // not read back from the entry, whose lines are still on their way
    object.setWatcher(e.get());
    Entry& ref = *e;
    entries_[object.id().index] = std::move(e);
    return ref;
}

void PhysicsWorld::attach(RigidBody& body) { attached_.push_back({body.object().id(), &body, true}); }

void PhysicsWorld::attach(Collider& collider) { attached_.push_back({collider.object().id(), &collider, false}); }

void PhysicsWorld::takeAttached() {
    if (attached_.empty()) return;
    auto attached = std::move(attached_);
    attached_.clear();
    const double now = engine_.time().time();
    for (const Attached& a : attached) {
        // By id: the component of an object gone since is gone with it.
        SceneObject* o = engine_.objects().get(a.object);
        if (!o || engine_.objects().leavingBy(*o, now)) continue;
        Entry& e = entryFor(*o);
        if (!a.body) {
            auto& collider = static_cast<Collider&>(*a.component);
            e.colliders.push_back(&collider);
            collider.entry_ = &e;
        } else if (auto& body = static_cast<RigidBody&>(*a.component); e.body && e.body != &body) {
            engine_.log().error("a second RigidBody on one object is ignored", o->name());
            continue;
        } else {
            e.body = &body;
            body.entry_ = &e;
        }
        markDirty(&e);
    }
}

void PhysicsWorld::markDirty(Entry* e) {
    if (!e || e->dirty) return;
    e->dirty = true;
    dirty_.push_back(e->id);
}

void PhysicsWorld::flush() {
    takeAttached();
    if (dirty_.empty()) return;
    auto batch = std::move(dirty_);
    dirty_.clear();
    // By id: an entry removed since it was marked is simply gone. An object that goes at the end
    // of this frame gets nothing built: a maze's carve removes a third of the walls it just made.
    const double now = engine_.time().time();
    std::vector<Entry*> entries;
    std::vector<Collider*> lone;  // beside entries: its one collider when it may join a group
    entries.reserve(batch.size());
    lone.reserve(batch.size());
    bool onlyFixedSolids = true;
    // A batch of thousands (a scene start) finds few of its entries and colliders in the cache:
    // each is asked for a few steps ahead of its turn.
    // Whatever entry holds the slot: a wrong guess costs a fetch, not a wait.
    auto inSlot = [this](ObjectId id) -> const Entry* {
        return id.index < entries_.size() ? entries_[id.index].get() : nullptr;
    };
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i + kAhead < batch.size())
            if (const Entry* ahead = inSlot(batch[i + kAhead])) __builtin_prefetch(ahead);
        if (i + kAhead / 2 < batch.size())
            if (const Entry* near = inSlot(batch[i + kAhead / 2]); near && !near->colliders.empty())
                __builtin_prefetch(near->colliders[0]);
        Entry* e = entryOf(batch[i]);
        if (!e || !e->dirty) continue;
        if (engine_.objects().leavingBy(*e->object, now)) continue;
        entries.push_back(e);
        lone.push_back(groupable(*e));
        onlyFixedSolids = onlyFixedSolids && !e->body && std::none_of(e->colliders.begin(), e->colliders.end(), [](Collider* c) {
                              return c->isTrigger();
                          });
    }
    // Many fixed colliders (a maze) go in as a few compound objects, whatever else the batch
    // holds: the world then steps a few objects where it would step thousands. A batch that all
    // went into groups has nothing left to build one by one.
    if (buildGroups(entries, lone) == entries.size()) return;
    // The broadphase tree is never rebalanced on insert: colliders added in spatial order make it
    // deep and every further insert slow. A batch of fixed solid colliders goes in a fixed
    // shuffled order, which keeps the tree shallow and the run repeatable. Any other batch keeps
    // its order, which decides the order contacts are solved in.
    if (onlyFixedSolids && entries.size() > 64) {
        Random order;  // its own default seed: the same order in every build
        order.shuffle(entries.begin(), entries.end());
    }
    for (Entry* e : entries)
        if (e->dirty) rebuild(*e);  // once, however often it was marked
}

void PhysicsWorld::onObjectDestroying(SceneObject& object) {
    if (Entry* e = entryOf(object.id())) removeEntry(*e);
}

void PhysicsWorld::removeEntry(Entry& e) {
    if (e.body) e.body->entry_ = nullptr;
    for (Collider* c : e.colliders) c->entry_ = nullptr;
    if (engine_.objects().get(e.id) == e.object) e.object->setWatcher(nullptr);
    if (e.solid) retire(std::move(e.solid));
    for (auto& t : e.triggers) retire(std::move(t));
    e.triggers.clear();
    takeOut(e);
    Entry* last = list_.back();
    list_[e.listIndex] = last;
    last->listIndex = e.listIndex;
    list_.pop_back();
    entries_[e.id.index].reset();
}

void PhysicsWorld::onSceneLoaded() {
    // The old scene's objects are gone, and nobody is left to hear that their contacts ended.
    previous_.clear();
    events_.clear();
    retired_.clear();
}

// --- building --------------------------------------------------------------------------

Pooled<Proxy> PhysicsWorld::newProxy(Entry& e) {
    auto p = makePooled<Proxy>(proxyPool_);
    p->id = nextProxyId_++;
    p->entry = &e;
    p->objectId = e.id;
    return p;
}

void PhysicsWorld::putIn(Proxy& p) {
    if (p.inWorld || !p.object) return;
    stamp::put(*p.object, p);
    p.born = filter_->step;
    if (p.kind == Kind::Dynamic) filter_->lastBirth = filter_->step;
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

namespace {
template <class L>
void addTo(L& list, Entry* e, std::size_t& index) {
    if (index != Entry::kNowhere) return;
    index = list.size();
    list.push_back(e);
}
template <class L, class I>
void removeFrom(L& list, std::size_t& index, I indexOf) {
    if (index == Entry::kNowhere) return;
    Entry* last = list.back();
    list[index] = last;
    indexOf(*last) = index;
    list.pop_back();
    index = Entry::kNowhere;
}
}  // namespace

void PhysicsWorld::unlistBody(Entry& e) {
    if (e.bodyIndex == Entry::kNowhere) return;
    bodies_[e.bodyIndex] = bodies_.back();
    bodies_[e.bodyIndex].entry->bodyIndex = e.bodyIndex;
    bodies_.pop_back();
    e.bodyIndex = Entry::kNowhere;
}

void PhysicsWorld::placeInLists(Entry& e) {
    const bool body = e.solid && e.solid->inWorld && e.solid->kind != Kind::Static;
    if (body) {
        if (e.bodyIndex == Entry::kNowhere) {
            e.bodyIndex = bodies_.size();
            bodies_.emplace_back();
        }
        const Kind k = e.solid->kind;
        const bool plain = !e.offset && e.triggers.empty() && !e.object->parent();
        bodies_[e.bodyIndex] = {e.solid->object.get(), &e, e.object, k == Kind::Dynamic || k == Kind::Shapeless, plain};
    } else {
        unlistBody(e);
    }
    // A child moves with its parent, and nobody tells it: it is looked at every step.
    if (e.object->parent()) addTo(polled_, &e, e.polledIndex);
    else removeFrom(polled_, e.polledIndex, [](Entry& x) -> std::size_t& { return x.polledIndex; });
}

void PhysicsWorld::takeOut(Entry& e) {
    if (e.solid) {
        leaveGroup(*e.solid);
        takeOut(*e.solid);
        e.solid->object.reset();
    }
    for (auto& t : e.triggers) {
        leaveGroup(*t);
        takeOut(*t);
        t->object.reset();
    }
    unlistBody(e);
    removeFrom(polled_, e.polledIndex, [](Entry& x) -> std::size_t& { return x.polledIndex; });
    e.solidShape = nullptr;
    e.shapes.clear();
    e.meshes.clear();
}

void PhysicsWorld::retire(Pooled<Proxy> p) {
    if (!p) return;
    leaveGroup(*p);
    takeOut(*p);
    p->object.reset();
    p->entry = nullptr;
    p->trigger = nullptr;
    retired_.push_back(std::move(p));
}

namespace {
Primitive primitiveOf(const Collider& c, Vec3 scale) {
    const Vec3 s = absV(scale);
    Primitive p;
    p.kind = c.shape();
    switch (c.shape()) {
        case ColliderShape::Box: {
            const Vec3 size = static_cast<const BoxCollider&>(c).size();
            p.a = std::max(size.x * s.x * 0.5f, kMinSize);
            p.b = std::max(size.y * s.y * 0.5f, kMinSize);
            p.c = std::max(size.z * s.z * 0.5f, kMinSize);
            break;
        }
        case ColliderShape::Sphere:
            p.a = std::max(static_cast<const SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z}), kMinSize);
            break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            const int axis = cap.direction();
            const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            p.axis = axis;
            p.a = std::max(cap.radius() * across, kMinSize);
            p.b = std::max(cap.height() * along - 2 * p.a, 0.0f);
            break;
        }
        case ColliderShape::Mesh: break;
    }
    return p;
}
}  // namespace

Pooled<btCollisionShape> PhysicsWorld::makePrimitive(const Primitive& p) {
    switch (p.kind) {
        case ColliderShape::Box: return makePooled<btBoxShape>(shapePool_, btVector3(p.a, p.b, p.c));
        case ColliderShape::Sphere: return makePooled<btSphereShape>(shapePool_, p.a);
        case ColliderShape::Capsule:
            if (p.axis == 0) return makePooled<btCapsuleShapeX>(shapePool_, p.a, p.b);
            if (p.axis == 2) return makePooled<btCapsuleShapeZ>(shapePool_, p.a, p.b);
            return makePooled<btCapsuleShape>(shapePool_, p.a, p.b);
        case ColliderShape::Mesh: break;
    }
    return {};
}

btCollisionShape* PhysicsWorld::makeShape(Entry& e, Collider& c, bool dynamic, bool withCenter) {
    Pooled<btCollisionShape> shape;
    switch (c.shape()) {
        case ColliderShape::Box:
        case ColliderShape::Sphere:
        case ColliderShape::Capsule: shape = makePrimitive(primitiveOf(c, e.scale)); break;
        case ColliderShape::Mesh: {
            auto points = static_cast<MeshCollider&>(c).resolvedTriangles();
            if (points.size() < 3) return nullptr;
            for (auto& p : points) p = {p.x * e.scale.x, p.y * e.scale.y, p.z * e.scale.z};
            if (dynamic) {
                auto hull = makeUnpooled<btConvexHullShape>();
                for (auto& p : points) hull->addPoint(bt(p), false);
                hull->recalcLocalAabb();
                shape = std::move(hull);
            } else {
                auto mesh = std::make_unique<btTriangleMesh>();
                for (std::size_t i = 0; i + 2 < points.size(); i += 3)
                    mesh->addTriangle(bt(points[i]), bt(points[i + 1]), bt(points[i + 2]));
                shape = makeUnpooled<btBvhTriangleMeshShape>(mesh.get(), true);
                e.meshes.push_back(std::move(mesh));
            }
            break;
        }
    }
    btCollisionShape* raw = shape.get();
    e.shapes.push_back(std::move(shape));
    Vec3 centre = c.center();
    if (withCenter && (centre.x != 0 || centre.y != 0 || centre.z != 0)) {
        auto compound = makeUnpooled<btCompoundShape>(false, 1);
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
    e.offset = false;
    const bool dynamic = e.body && !e.body->isKinematic();
    std::vector<std::pair<Collider*, btCollisionShape*>> parts;
    for (Collider* c : e.colliders)
        if (c->enabled() && !c->isTrigger())
            if (btCollisionShape* s = makeShape(e, *c, dynamic, false)) parts.emplace_back(c, s);
    if (parts.empty()) return;
    const Vec3 centre = parts[0].first->center();
    const bool offCentre = centre.x != 0 || centre.y != 0 || centre.z != 0;
    // One shape goes in as it is. Off the origin of a dynamic body, the body sits at the shape
    // instead: a compound of one child would do, but makes every pair of such bodies (a burst's
    // pieces) far dearer to collide.
    if (parts.size() == 1 && (!offCentre || dynamic)) {
        e.solidColliders.push_back(parts[0].first);
        e.solidShape = parts[0].second;
        e.offset = offCentre;
        e.bodyOffset = {centre.x * e.scale.x, centre.y * e.scale.y, centre.z * e.scale.z};
        return;
    }
    auto compound = makeUnpooled<btCompoundShape>(true, static_cast<int>(parts.size()));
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

// A dynamic body that stays dynamic keeps its speed, the forces of this step and its sleep.
PhysicsWorld::Motion PhysicsWorld::carryMotion(Entry& e) {
    Motion m;
    RigidBody* body = e.body;
    if (!body || body->isKinematic() || !e.solid || !e.solid->object || e.solid->kind != Kind::Dynamic) return m;
    auto* old = btRigidBody::upcast(e.solid->object.get());
    if (!old) return m;
    m.carried = true;
    body->velocity_ = fromBt(old->getLinearVelocity());
    body->angularVelocity_ = fromBt(old->getAngularVelocity());
    m.force = fromBt(old->getTotalForce());
    m.torque = fromBt(old->getTotalTorque());
    m.sleeping = old->getActivationState() == ISLAND_SLEEPING;
    return m;
}

// What this build is made from, so the next step can tell what changed since.
void PhysicsWorld::settle(Entry& e) {
    SceneObject& o = *e.object;
    e.dirty = false;
    e.layer = o.layer();
    e.scale = o.transform().lossyScale();
    e.version = o.transform().version();
    for (Collider* c : e.colliders) c->enabledSeen_ = c->enabled();
}

void PhysicsWorld::rebuild(Entry& e) {
    const Motion motion = carryMotion(e);
    takeOut(e);
    settle(e);
    buildSolidShape(e);
    if (e.body) buildBody(e, motion);
    else if (e.solidShape) buildStatic(e);
    else if (e.solid) retire(std::move(e.solid));
    buildTriggers(e);
    placeInLists(e);
}

void PhysicsWorld::finishSolid(Entry& e, Proxy& p) {
    p.object->setUserPointer(&p);
    p.layer = e.layer;
    p.meets = layerMasks_[e.layer & 31];
    if (e.object->activeInTree()) putIn(p);
}

void PhysicsWorld::buildBody(Entry& e, const Motion& motion) {
    RigidBody* body = e.body;
    const bool dynamic = !body->isKinematic();
    if (!e.solid) e.solid = newProxy(e);
    Proxy& p = *e.solid;
    Collider* first = e.solidColliders.empty() ? nullptr : e.solidColliders[0];
    p.kind = !e.solidShape ? Kind::Shapeless : dynamic ? Kind::Dynamic : Kind::Kinematic;
    if (!e.solidShape) {
        auto empty = makePooled<btEmptyShape>(shapePool_);
        e.solidShape = empty.get();
        e.shapes.push_back(std::move(empty));
    }
    const float mass = dynamic ? std::max(body->mass(), kMinSize) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (p.kind == Kind::Dynamic) e.solidShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.solidShape, inertia);
    info.m_startWorldTransform = bodyPlace(e);
    info.m_friction = first ? first->friction() : 0.6f;
    info.m_restitution = first ? first->bounciness() : 0.0f;
    info.m_linearDamping = std::clamp(body->drag(), 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(body->angularDrag(), 0.0f, 1.0f);
    auto rb = makePooled<btRigidBody>(bodyPool_, info);
    if (!body->useGravity()) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setSleepingThresholds(applied_.sleepSpeed, applied_.sleepTurnSpeed);
    if (dynamic) {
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
    btRigidBody* raw = rb.get();
    p.object = std::move(rb);
    finishSolid(e, p);
    if (p.inWorld && dynamic && motion.carried) {
        raw->applyCentralForce(bt(motion.force));
        raw->applyTorque(bt(motion.torque));
        if (motion.sleeping && body->allowSleep()) raw->setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::buildStatic(Entry& e) {
    if (!e.solid) e.solid = newProxy(e);
    Proxy& p = *e.solid;
    Collider* first = e.solidColliders[0];
    p.kind = Kind::Static;
    auto co = makePooled<btCollisionObject>(objectPool_);
    co->setCollisionShape(e.solidShape);
    co->setWorldTransform(transformOf(*e.object));
    co->setFriction(first->friction());
    co->setRestitution(first->bounciness());
    // Asleep, so the world leaves its bounds alone until we move it.
    co->setActivationState(ISLAND_SLEEPING);
    p.object = std::move(co);
    finishSolid(e, p);
}

void PhysicsWorld::buildTriggers(Entry& e) {
    const bool active = e.object->activeInTree();
    const btTransform where = transformOf(*e.object);
    auto old = std::move(e.triggers);
    e.triggers.clear();
    for (Collider* c : e.colliders) {
        if (!c->enabled() || !c->isTrigger()) continue;
        btCollisionShape* shape = makeShape(e, *c, false, true);
        if (!shape) continue;
        Pooled<Proxy> p;
        for (auto& q : old)
            if (q && q->trigger == c) p = std::move(q);
        if (!p) p = newProxy(e);
        p->trigger = c;
        p->kind = Kind::Trigger;
        p->moving = e.body != nullptr;
        auto co = makePooled<btCollisionObject>(objectPool_);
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

// --- groups of fixed colliders ---------------------------------------------------------

// One enabled collider (solid or trigger) of a simple shape on an active object of its own (no
// parent, no body): nothing about it moves unless a script says so, and then it leaves.
Collider* PhysicsWorld::groupable(const Entry& e) const {
    if (e.body || !e.object->activeInTree() || e.object->parent()) return nullptr;
    Collider* only = nullptr;
    for (Collider* c : e.colliders) {
        if (!c->enabled()) continue;
        if (only || c->shape() == ColliderShape::Mesh) return nullptr;
        only = c;
    }
    return only;
}

std::size_t PhysicsWorld::buildGroups(const std::vector<Entry*>& entries, const std::vector<Collider*>& lone) {
    // One group per layer, friction and bounce (those belong to the object, not to the child),
    // solids apart from triggers (a level's coins), and per run of neighbours in the batch: a maze comes row by row, so each group covers a
    // strip of it. Each group keeps a tree of its children's bounds: Bullet's rays and sweeps go
    // through a compound without one child by child, with no bounds test, so the camera's sweep
    // alone cost a full shape test against every child of every group it passed. The trees are
    // built over the steps after, a few groups a step, so the step that builds a maze does not
    // pay for them all; until then a ray or a contact goes child by child, slower, not wrong.
    constexpr std::size_t kGroupSize = 32;
    struct Kind {
        int layer;
        float friction, bounce;
        bool trigger;
        std::vector<std::pair<Entry*, Collider*>> members;
    };
    std::vector<Kind> kinds;
    // A few are cheaper on their own: counted apart for solids and triggers, so a room's few
    // walls stay apart however many coins come with them.
    std::size_t solids = 0, triggers = 0;
    for (Collider* c : lone)
        if (c) ++(c->isTrigger() ? triggers : solids);
    if (solids <= kGroupSize / 2 && triggers <= kGroupSize / 2) return 0;
    std::size_t grouped = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Collider* c = lone[i];
        if (!c) continue;
        Entry* e = entries[i];
        if ((c->isTrigger() ? triggers : solids) <= kGroupSize / 2) continue;
        const int layer = e->object->layer();
        auto it = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) {
            return k.layer == layer && k.friction == c->friction() && k.bounce == c->bounciness() &&
                   k.trigger == c->isTrigger();
        });
        if (it == kinds.end())
            it = kinds.insert(kinds.end(), Kind{layer, c->friction(), c->bounciness(), c->isTrigger(), {}});
        it->members.emplace_back(e, c);
    }
    for (Kind& k : kinds) {
        std::vector<std::pair<std::size_t, std::size_t>> runs;  // [from, to) of the members, a group each
        if (k.trigger) {
            std::vector<Vec3> centres;
            for (auto& [e, c] : k.members) centres.push_back(e->object->transform().position());
            const TriggerGroups plan = planTriggerGroups(centres);
            auto members = k.members;
            for (std::size_t i = 0; i < plan.order.size(); ++i) k.members[i] = members[plan.order[i]];
            runs = plan.runs;
        } else {
            for (std::size_t from = 0; from < k.members.size(); from += kGroupSize)
                runs.emplace_back(from, std::min(from + kGroupSize, k.members.size()));
        }
        for (auto [from, to] : runs) {
            const auto first = k.members.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last = k.members.begin() + static_cast<std::ptrdiff_t>(to);
            auto g = std::make_unique<StaticGroup>();
            g->shape = std::make_unique<btCompoundShape>(false, static_cast<int>(last - first));
            g->proxy.group = g.get();
            g->proxy.kind = k.trigger ? physics_detail::Kind::Trigger : physics_detail::Kind::Static;
            g->proxy.layer = k.layer;
            g->proxy.meets = layerMasks_[k.layer & 31];
            for (auto it = first; it != last; ++it) {
                auto [e, c] = *it;
                takeOut(*e);
                settle(*e);
                // A grouped trigger keeps its proxy (and so the pairs it is in); a solid has none.
                Pooled<Proxy> keep;
                for (auto& t : e->triggers)
                    if (k.trigger && !keep && t->trigger == c) keep = std::move(t);
                    else retire(std::move(t));
                e->triggers.clear();
                // Walls of one size share one shape, which the group keeps.
                const Primitive want = primitiveOf(*c, e->scale);
                auto same = std::find_if(g->shapes.begin(), g->shapes.end(),
                                         [&](const auto& x) { return x.first == want; });
                if (same == g->shapes.end()) same = g->shapes.insert(g->shapes.end(), {want, makePrimitive(want)});
                btCollisionShape* shape = same->second.get();
                if (k.trigger) {
                    if (e->solid) retire(std::move(e->solid));
                    if (!keep) keep = newProxy(*e);
                    keep->trigger = c;
                    keep->moving = false;
                    e->triggers.push_back(std::move(keep));
                } else if (!e->solid) {
                    e->solid = newProxy(*e);
                }
                Proxy& p = k.trigger ? *e->triggers.back() : *e->solid;
                p.kind = k.trigger ? physics_detail::Kind::Trigger : physics_detail::Kind::Static;
                p.layer = k.layer;
                p.meets = layerMasks_[k.layer & 31];
                p.group = g.get();
                p.child = static_cast<int>(g->members.size());
                btTransform local = btTransform::getIdentity();
                const Vec3 cc = c->center();
                local.setOrigin(bt(Vec3{cc.x * e->scale.x, cc.y * e->scale.y, cc.z * e->scale.z}));
                g->shape->addChildShape(transformOf(*e->object) * local, shape);
                g->members.push_back(&p);
                e->solidColliders.clear();
                e->compound = false;
                e->solidShape = k.trigger ? nullptr : shape;
                if (!k.trigger) e->solidColliders.push_back(c);
            }
            auto co = makePooled<btCollisionObject>(objectPool_);
            co->setCollisionShape(g->shape.get());
            co->setFriction(k.friction);
            co->setRestitution(k.bounce);
            co->setActivationState(ISLAND_SLEEPING);
            if (k.trigger) co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            co->setUserPointer(&g->proxy);
            g->proxy.object = std::move(co);
            putIn(g->proxy);
            grouped += static_cast<std::size_t>(last - first);
            groups_.push_back(std::move(g));
            ++treeless_;
        }
    }
    return grouped;
}

void PhysicsWorld::leaveGroup(Proxy& p) {
    StaticGroup* g = p.group;
    if (!g || &g->proxy == &p) return;
    const int i = p.child;
    // The compound moves its last child into the gap; so do we. Its bounds stay as they were:
    // a little too big is harmless, and working them out again costs every child.
    g->shape->removeChildShapeByIndex(i);
    g->members[static_cast<std::size_t>(i)] = g->members.back();
    g->members[static_cast<std::size_t>(i)]->child = i;
    g->members.pop_back();
    p.group = nullptr;
    p.child = -1;
    if (!g->members.empty()) return;
    takeOut(g->proxy);
    if (!g->tree) --treeless_;
    std::erase_if(groups_, [g](const std::unique_ptr<StaticGroup>& x) { return x.get() == g; });
}

void PhysicsWorld::buildSomeTrees() {
    constexpr int kPerStep = 16;
    int built = 0;
    for (auto& g : groups_) {
        if (treeless_ == 0 || built == kPerStep) return;
        if (g->tree) continue;
        g->shape->createAabbTreeFromChildren();
        g->tree = true;
        --treeless_;
        ++built;
    }
}

PhysicsWorld::Proxy* PhysicsWorld::memberAt(Proxy* p, int child) const {
    if (!p || !p->group || &p->group->proxy != p) return p;
    const auto& m = p->group->members;
    return child >= 0 && static_cast<std::size_t>(child) < m.size() ? m[static_cast<std::size_t>(child)] : nullptr;
}

std::size_t PhysicsWorld::builtCount() const {
    std::size_t n = 0;
    for (const Entry* e : list_) {
        if (e->solid && (e->solid->object || e->solid->group)) ++n;
        n += e->triggers.size();
    }
    return n;
}

std::size_t PhysicsWorld::worldObjectCount() const {
    return static_cast<std::size_t>(bullet_->world->getNumCollisionObjects());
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

// --- the step --------------------------------------------------------------------------

void PhysicsWorld::teleport(Entry& e) {
    if ((e.solid && e.solid->group) || (!e.triggers.empty() && e.triggers[0]->group)) {
        // A fixed collider that moves is fixed no more: it leaves its group for a place of its own.
        markDirty(&e);
        return;
    }
    const btTransform where = transformOf(*e.object);
    if (e.solid && e.solid->object) {
        btCollisionObject* co = e.solid->object.get();
        auto* rb = btRigidBody::upcast(co);
        const btTransform body = bodyPlace(e);
        if (rb) rb->setCenterOfMassTransform(body);
        // Both ends of the move are the new place, so a kinematic body does not fly off.
        co->setWorldTransform(body);
        co->setInterpolationWorldTransform(body);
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
        if (!e->pendingMove) moves_.push_back(e->id);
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

// A layer or an enabled flag that changed means building again.
void PhysicsWorld::checkSettings(Entry& e) {
    if (e.dirty) return;
    bool changed = e.object->layer() != e.layer;
    for (Collider* c : e.colliders) changed = changed || c->enabled() != c->enabledSeen_;
    if (changed) markDirty(&e);
}

// A transform that changed under us: a teleport, or a new build when the scale changed.
void PhysicsWorld::checkPlace(Entry& e) {
    const std::uint64_t v = e.object->transform().version();
    if (v == e.version) return;
    e.version = v;
    Vec3 s = e.object->transform().lossyScale();
    if (s.x != e.scale.x || s.y != e.scale.y || s.z != e.scale.z || e.dirty) markDirty(&e);
    else teleport(e);
    if ((e.polledIndex != Entry::kNowhere) != (e.object->parent() != nullptr)) placeInLists(e);
}

void PhysicsWorld::syncFromObjects() {
    // Only what was told of a change and the children: what never moves costs nothing here.
    auto touched = std::move(touched_);
    touched_.clear();
    for (ObjectId id : touched)
        if (Entry* e = entryOf(id)) {
            e->touched = false;
            checkSettings(*e);
        }
    flush();
    for (ObjectId id : touched)
        if (Entry* e = entryOf(id)) checkPlace(*e);
    // From the back: a child that lost its parent leaves the list, and the last one, already
    // looked at, takes its place.
    for (std::size_t i = polled_.size(); i-- > 0;)
        if (i < polled_.size()) checkPlace(*polled_[i]);
    for (ObjectId id : moves_) {
        Entry* e = entryOf(id);
        if (!e || !e->pendingMove) continue;
        if (!e->solid || !e->solid->inWorld || e->solid->kind != Kind::Kinematic) {
            e->pendingMove = e->moveHasPosition = e->moveHasRotation = false;
            continue;
        }
        auto* rb = btRigidBody::upcast(e->solid->object.get());
        btTransform t = rb->getWorldTransform();
        if (e->moveHasPosition) t.setOrigin(bt(e->movePosition));
        if (e->moveHasRotation) t.setRotation(bt(e->moveRotation));
        // Only the target: Bullet works out the body's speed from where it was.
        rb->setWorldTransform(t);
    }
    flush();
}

Vec3 PhysicsWorld::objectPosition(const Entry& e, const btRigidBody& body) {
    return fromBt(objectPlace(e, body.getWorldTransform()).getOrigin());
}

void PhysicsWorld::writeBack(Entry& e, const btTransform& body) {
    const btTransform t = objectPlace(e, body);
    Transform& tr = e.object->transform();
    // Our own write is no news to us.
    const bool wasTouched = e.touched;
    e.touched = true;
    if (e.object->parent()) {
        tr.setPosition(fromBt(t.getOrigin()));
        tr.setRotation(fromBt(t.getRotation()));
    } else {
        tr.setLocalPosition(fromBt(t.getOrigin()));
        tr.setLocalRotation(fromBt(t.getRotation()));
    }
    e.touched = wasTouched;
    e.version = tr.version();
    if (!e.triggers.empty()) {
        const btTransform where = transformOf(*e.object);
        for (auto& p : e.triggers) {
            p->object->setWorldTransform(where);
            if (p->inWorld) bullet_->world->updateSingleAabb(p->object.get());
        }
    }
}

void PhysicsWorld::writeBack() {
    for (ObjectId id : moves_) {
        Entry* e = entryOf(id);
        if (!e || !e->pendingMove) continue;
        e->pendingMove = e->moveHasPosition = e->moveHasRotation = false;
        if (e->solid && e->solid->inWorld && e->solid->kind == Kind::Kinematic) writeBack(*e, e->solid->object->getWorldTransform());
    }
    moves_.clear();
    for (const Body& b : bodies_) {
        if (!b.moves || !b.object->isActive()) continue;
        const btTransform& t = b.object->getWorldTransform();
        if (b.plain) b.entry->version = b.owner->transform().setLocalPlaceUntold(fromBt(t.getOrigin()), fromBt(t.getRotation()));
        else writeBack(*b.entry, t);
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
    btCollisionDispatcher& d = *bullet_->dispatcher;
    const int n = d.getNumManifolds();
    // The manifolds are read in runs on the step's threads, then put together in run order.
    constexpr int kPerRun = 512;
    const int runs = (n + kPerRun - 1) / kPerRun;
    if (static_cast<int>(found_.size()) < runs) found_.resize(static_cast<std::size_t>(runs));
    bullet_->threads->run(runs, [&](int r, int) {
        std::vector<Pair>& out = found_[static_cast<std::size_t>(r)].value;
        out.clear();
        for (int i = r * kPerRun, end = std::min(n, (r + 1) * kPerRun); i < end; ++i) {
            const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            Proxy* a = proxyOf(m->getBody0());
            Proxy* b = proxyOf(m->getBody1());
            if (!a || !b) continue;
            const float limit = a->kind == Kind::Trigger || b->kind == Kind::Trigger ? 0.0f : kTouching;
            int touching = -1;
            for (int j = 0; j < points && touching < 0; ++j)
                if (m->getContactPoint(j).getDistance() < limit) touching = j;
            if (touching < 0) continue;
            // A group's manifolds each hold one child: the point names the collider of it.
            const btManifoldPoint& at = m->getContactPoint(touching);
            a = memberAt(a, at.m_index0);
            b = memberAt(b, at.m_index1);
            if (!a || !b) continue;
            const std::uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
            out.push_back({lo << 32 | hi, a, b, i});
        }
    });
    current_.clear();
    for (int r = 0; r < runs; ++r) current_.insert(current_.end(), found_[static_cast<std::size_t>(r)].value.begin(), found_[static_cast<std::size_t>(r)].value.end());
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
        contact.collider = contact.other ? ev.otherCollider : nullptr;
        contact.point = ev.point;
        contact.normal = ev.normal;
        contact.relativeVelocity = ev.relativeVelocity;
        constexpr dispatch::ContactKind kKinds[] = {dispatch::ContactKind::Begin, dispatch::ContactKind::End,
                                                    dispatch::ContactKind::Trigger};
        dispatch::contact(*target, contact, kKinds[ev.type]);
    }
}

const PhysicsTuning& PhysicsWorld::tuning() const { return tuners_.empty() ? base_ : tuners_.back()->tuning; }

void PhysicsWorld::removeTuner(WorldPhysics* tuner) {
    tuners_.erase(std::remove(tuners_.begin(), tuners_.end(), tuner), tuners_.end());
}

// Bullet keeps the sleep time and the padding as globals: each world puts its own in force
// before it steps. New sleep speeds reach the bodies already built.
void PhysicsWorld::applyTuning() {
    const PhysicsTuning& t = tuning();
    gold::applyTuning(*bullet_->world, t);
    if (t.sleepSpeed != applied_.sleepSpeed || t.sleepTurnSpeed != applied_.sleepTurnSpeed)
        for (const Body& b : bodies_)
            if (auto* rb = btRigidBody::upcast(b.object)) rb->setSleepingThresholds(t.sleepSpeed, t.sleepTurnSpeed);
    applied_ = t;
}

void WorldPhysics::onAttached() {
    if (auto* w = PhysicsWorld::current()) {
        tuning = w->baseTuning();
        w->addTuner(this);
    }
}

void WorldPhysics::onDetaching() {
    if (auto* w = PhysicsWorld::current()) w->removeTuner(this);
}

void PhysicsWorld::physicsStep(float dt) {
    applyTuning();
    // The step the pair went in, and those that fall within the spray time after it.
    filter_->spraySteps = 1 + (dt > 0 ? static_cast<std::uint32_t>(std::ceil(filter_->spraySeconds / dt - 1e-3f)) : 0);
    if (treeless_ > 0) buildSomeTrees();
    syncFromObjects();
    bullet_->world->stepSimulation(dt, 0, dt);
    ++filter_->step;
    writeBack();
    collectContacts();
    retired_.clear();
    deliver();
}

// --- queries and settings --------------------------------------------------------------

namespace {
// What a query looks at: solid colliders on the mask's layers, none of `ignore`'s.
bool queryWants(btBroadphaseProxy* bp, std::uint32_t mask, const SceneObject* ignore) {
    Proxy* p = proxyOf(static_cast<btCollisionObject*>(bp->m_clientObject));
    if (p && p->group) return p->kind != Kind::Trigger && (mask & physics::layerBit(p->layer));
    if (!p || !p->entry || p->kind == Kind::Trigger || p->kind == Kind::Shapeless) return false;
    if (!(mask & physics::layerBit(p->entry->layer))) return false;
    return !(ignore && p->entry->object == ignore);
}

// The collider a query touched: a group's member by its child index, else the object itself.
// Null for a member that is gone or ignored.
Proxy* touched(const btCollisionObject* o, int child, const SceneObject* ignore) {
    Proxy* p = proxyOf(o);
    if (!p || !p->group) return p;
    const auto& members = p->group->members;
    if (child < 0 || static_cast<std::size_t>(child) >= members.size()) return nullptr;
    Proxy* member = members[static_cast<std::size_t>(child)];
    if (!member->entry || (ignore && member->entry->object == ignore)) return nullptr;
    return member;
}

void describeHit(Proxy* p, int child, Vec3 point, Vec3 normal, float distance, RayHit& hit) {
    const auto& list = p->entry->solidColliders;
    hit.collider = list.empty() ? nullptr : list[0];
    if (p->entry->compound && child >= 0 && static_cast<std::size_t>(child) < list.size())
        hit.collider = list[static_cast<std::size_t>(child)];
    hit.object = ObjectRef(p->entry->object);
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
}

// A ray or a sweep: what it looks at, and which collider of a group it hit.
template <class Closest>
struct QueryCallback : Closest {
    std::uint32_t mask;
    const SceneObject* ignore;
    int child = -1;
    Proxy* hitMember = nullptr;
    QueryCallback(const btVector3& from, const btVector3& to, std::uint32_t m, const SceneObject* ig)
        : Closest(from, to), mask(m), ignore(ig) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return queryWants(bp, mask, ignore); }
    template <class Result>
    btScalar take(Result& r, const btCollisionObject* hit, bool normalInWorldSpace) {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Proxy* p = touched(hit, index, ignore);
        if (!p) return this->m_closestHitFraction;
        hitMember = p;
        child = index;
        return Closest::addSingleResult(r, normalInWorldSpace);
    }
};

struct RayCallback final : QueryCallback<btCollisionWorld::ClosestRayResultCallback> {
    using QueryCallback::QueryCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        return take(r, r.m_collisionObject, normalInWorldSpace);
    }
};

// A query along a segment through the broadphase as Bullet's own walks it, but boxes and
// spheres, alone or as a group's children, are met in closed form (`Walk::cast`); any other
// shape goes to Bullet's own query (`Walk::fallback`).
template <class Walk, class Result>
class ClosedFormWalk : public btBroadphaseRayCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == 0) return false;
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(co->getBroadphaseHandle())) return true;
        if (!closedForm(co)) self().fallback(co);
        return true;
    }

protected:
    ClosedFormWalk(Result& result, const btVector3& from, const btVector3& to) : result_(result), from_(from), to_(to) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    void child(const btCollisionObject* co, const btCompoundShape* compound, int i) {
        self().cast(co, i, compound->getChildShape(i), co->getWorldTransform() * compound->getChildTransform(i));
    }

    // A hit nearer than any before: the member it names, if the query takes it, is the answer so far.
    void keep(const btCollisionObject* co, int child, btScalar fraction, const btVector3& normal, const btVector3& point) {
        Proxy* member = touched(co, child, result_.ignore);
        if (!member) return;
        result_.m_closestHitFraction = fraction;
        self().setHitObject(co);
        result_.m_hitNormalWorld = normal;
        result_.m_hitPointWorld = point;
        result_.hitMember = member;
        result_.child = child;
    }

    Result& result_;
    btVector3 from_, to_;

private:
    Walk& self() { return static_cast<Walk&>(*this); }

    bool closedForm(const btCollisionObject* co) {
        const btCollisionShape* shape = co->getCollisionShape();
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return self().cast(co, -1, shape, co->getWorldTransform());
        const Proxy* p = proxyOf(co);
        if (!p || !p->group) return false;
        for (const auto& kept : p->group->shapes)
            if (kept.first.kind != ColliderShape::Box && kept.first.kind != ColliderShape::Sphere) return false;
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        struct Leaves : btDbvt::ICollide {
            ClosedFormWalk* walk;
            const btCollisionObject* co;
            const btCompoundShape* compound;
            void Process(const btDbvtNode* leaf) override { walk->child(co, compound, leaf->dataAsInt); }
        } leaves;
        leaves.walk = this;
        leaves.co = co;
        leaves.compound = compound;
        if (const btDbvt* tree = compound->getDynamicAabbTree()) {
            self().walkTree(*tree, co->getWorldTransform(), leaves);
        } else {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) child(co, compound, i);
        }
        return true;
    }
};

class RayWalk final : public ClosedFormWalk<RayWalk, RayCallback> {
public:
    RayWalk(RayCallback& result, const btVector3& from, const btVector3& to) : ClosedFormWalk(result, from, to) {
        fromAt_.setIdentity();
        fromAt_.setOrigin(from);
        toAt_.setIdentity();
        toAt_.setOrigin(to);
    }

    void fallback(btCollisionObject* co) {
        btCollisionWorld::rayTestSingle(fromAt_, toAt_, co, co->getCollisionShape(), co->getWorldTransform(), result_);
    }
    void walkTree(const btDbvt& tree, const btTransform& at, btDbvt::ICollide& leaves) const {
        btDbvt::rayTest(tree.m_root, at.invXform(from_), at.invXform(to_), leaves);
    }
    void setHitObject(const btCollisionObject* co) { result_.m_collisionObject = co; }

    // False for a shape it has no closed form for.
    bool cast(const btCollisionObject* co, int child, const btCollisionShape* shape, const btTransform& at) {
        btScalar fraction = 1;
        btVector3 normal;
        bool hit = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            hit = rayEntersBox(at, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from_, to_, fraction, normal);
        else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            hit = rayEntersSphere(at.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from_, to_, fraction, normal);
        else return false;
        if (hit && fraction < result_.m_closestHitFraction) {
            btVector3 point;
            point.setInterpolate3(from_, to_, fraction);
            keep(co, child, fraction, normal, point);
        }
        return true;
    }

private:
    btTransform fromAt_, toAt_;
};

struct SweepCallback final : QueryCallback<btCollisionWorld::ClosestConvexResultCallback> {
    using QueryCallback::QueryCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        return take(r, r.m_hitCollisionObject, normalInWorldSpace);
    }
};

class SweepWalk final : public ClosedFormWalk<SweepWalk, SweepCallback> {
public:
    SweepWalk(SweepCallback& result, const btSphereShape& sphere, const btTransform& from, const btTransform& to)
        : ClosedFormWalk(result, from.getOrigin(), to.getOrigin()), sphere_(sphere), fromAt_(from), toAt_(to),
          radius_(sphere.getRadius()) {}

    void fallback(btCollisionObject* co) {
        btCollisionWorld::objectQuerySingle(&sphere_, fromAt_, toAt_, co, co->getCollisionShape(), co->getWorldTransform(),
                                            result_, 0);
    }
    // The children whose bounds the swept sphere's bounds reach, as Bullet's sweep picks them.
    void walkTree(const btDbvt& tree, const btTransform& at, btDbvt::ICollide& leaves) const {
        const btVector3 a = at.invXform(from_), b = at.invXform(to_), r(radius_, radius_, radius_);
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        tree.collideTV(tree.m_root, btDbvtVolume::FromMM(lo - r, hi + r), leaves);
    }
    void setHitObject(const btCollisionObject* co) { result_.m_hitCollisionObject = co; }

    // False for a shape it has no closed form for.
    bool cast(const btCollisionObject* co, int child, const btCollisionShape* shape, const btTransform& at) {
        btScalar fraction = 1;
        btVector3 normal;
        bool hit = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            hit = sphereMeetsBox(at, box->getHalfExtentsWithoutMargin(), radius_ + box->getMargin(), from_, to_, fraction, normal);
        } else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar reach = radius_ + static_cast<const btSphereShape*>(shape)->getRadius();
            hit = sphereMeetsSphere(at.getOrigin(), reach, from_, to_, fraction, normal);
        } else {
            return false;
        }
        // Where the sphere touches: its centre there, a radius back along the normal.
        if (hit && fraction < result_.m_closestHitFraction)
            keep(co, child, fraction, normal, from_.lerp(to_, fraction) - normal * radius_);
        return true;
    }

private:
    const btSphereShape& sphere_;
    btTransform fromAt_, toAt_;
    btScalar radius_;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask;
    const SceneObject* ignore;
    const btCollisionObject* probe;
    bool found = false;
    OverlapCallback(std::uint32_t m, const SceneObject* ig, const btCollisionObject* pr) : mask(m), ignore(ig), probe(pr) {}
    bool needsCollision(btBroadphaseProxy* bp) const override { return !found && queryWants(bp, mask, ignore); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet may hand the pair either way round.
        const bool probeFirst = a->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? b : a;
        if (cp.getDistance() < 0 && touched(other->getCollisionObject(), probeFirst ? indexB : indexA, ignore))
            found = true;
        return 0;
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
    RayWalk walk(cb, from, to);
    bullet_->world->getBroadphase()->rayTest(from, to, walk);
    if (!cb.hasHit() || !cb.hitMember) return false;
    if (hit)
        describeHit(cb.hitMember, cb.child, fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld),
                    cb.m_closestHitFraction * maxDistance, *hit);
    return true;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                              RayHit* hit, const SceneObject* ignore) {
    Vec3 dir = direction.normalized();
    if (maxDistance <= 0 || dir.length() == 0 || !(radius > 0)) return false;
    flush();
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(bt(origin));
    to.setOrigin(bt(origin + dir * maxDistance));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), layerMask, ignore);
    SweepWalk walk(cb, sphere, from, to);
    const btVector3 reach(radius, radius, radius);
    bullet_->world->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), walk, -reach, reach);
    if (!cb.hasHit() || !cb.hitMember) return false;
    if (hit)
        describeHit(cb.hitMember, cb.child, fromBt(cb.m_hitPointWorld), fromBt(cb.m_hitNormalWorld),
                    cb.m_closestHitFraction * maxDistance, *hit);
    return true;
}

bool PhysicsWorld::overlapsSphere(Vec3 centre, float radius, std::uint32_t layerMask, const SceneObject* ignore) {
    if (!(radius > 0)) return false;
    flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform at;
    at.setIdentity();
    at.setOrigin(bt(centre));
    probe.setWorldTransform(at);
    OverlapCallback cb(layerMask, ignore, &probe);
    bullet_->world->contactTest(&probe, cb);
    return cb.found;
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

void PhysicsWorld::setApartAtBirth(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    filter_->apartAtBirth[a] |= 1u << b;
    filter_->apartAtBirth[b] |= 1u << a;
}

void PhysicsWorld::setApartAtBirthSeconds(float seconds) { filter_->spraySeconds = std::max(seconds, 0.0f); }

namespace {
std::size_t listedHeldApart(const btBroadphasePairArray& pairs) {
    std::size_t n = 0;
    for (int i = 0; i < pairs.size(); ++i) n += GameBroadphase::heldApart(pairs[i]);
    return n;
}
}  // namespace

std::size_t PhysicsWorld::heldApartPairs() const {
    const auto* broadphase = static_cast<const GameBroadphase*>(bullet_->broadphase.get());
    return listedHeldApart(bullet_->world->getPairCache()->getOverlappingPairArray()) +
           static_cast<std::size_t>(broadphase->passedOver());
}

std::size_t PhysicsWorld::boundsPairs() const {
    const btBroadphasePairArray& pairs = bullet_->world->getPairCache()->getOverlappingPairArray();
    return static_cast<std::size_t>(pairs.size()) - listedHeldApart(pairs);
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
