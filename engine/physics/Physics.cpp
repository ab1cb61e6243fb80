// RigidBody, the colliders and the free physics functions, over the physics module.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <btBulletDynamicsCommon.h>

#include "engine/MeshAssets.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/Animator.h"
#include "platform/Mesh.h"
#include "platform/Script.h"
#include "platform/Time.h"

namespace gold {

namespace {
btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// A null entry is a normal state: the component has not been built yet, or its world is gone.
// Callers then fall back on the component's stored fields.
PhysicsWorld* worldOf(physics_detail::Entry* e) { return e ? e->world : nullptr; }
// A body attached since the last build has no entry yet: forces and moves build it first.
PhysicsWorld* builtWorldOf(physics_detail::Entry* const& e) {
    // The argument is a reference to the component's own pointer, because flush() fills that
    // pointer in through takeAttached. A copy would still be null at the return below.
    if (!e)
        if (auto* w = PhysicsWorld::current()) w->flush();
    return worldOf(e);
}
}  // namespace

// --- RigidBody ---------------------------------------------------------------------------

void RigidBody::onAttached() {
    // Attaching just queues the body. entry_ stays null until the next flush, so setters called
    // before then write fields which the first build reads.
    if (auto* w = PhysicsWorld::current()) w->attach(*this);
}
void RigidBody::onDetaching() { entry_ = nullptr; }
void RigidBody::onActiveChanged(bool) { changed(); }
void RigidBody::changed() {
    // markDirty skips an entry that is already marked, so several setters in a row cost one
    // rebuild at the next flush.
    if (auto* w = worldOf(entry_)) w->markDirty(entry_);
}

void RigidBody::setMass(float kilograms) {
    // Bullet takes a mass of zero to mean an immovable body, so setMass(0) stores 0.0001 instead.
    mass_ = std::max(kilograms, 1e-4f);
    changed();
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    if (kinematic) {
        // A later switch back to dynamic builds the body from these fields, as carryMotion takes
        // no speed from a solid that was kinematic. Cleared here, they make it start from rest.
        velocity_ = {};
        angularVelocity_ = {};
    }
    kinematic_ = kinematic;
    changed();
}

void RigidBody::setUseGravity(bool use) {
    gravity_ = use;
    changed();
}
void RigidBody::setDrag(float d) {
    // Bullet reads damping as the share of speed lost per second: 0.25 leaves three quarters after
    // one second, and 1 stops the body.
    drag_ = std::clamp(d, 0.0f, 1.0f);
    changed();
}
void RigidBody::setAngularDrag(float d) {
    angularDrag_ = std::clamp(d, 0.0f, 1.0f);
    changed();
}
void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotation_[0] = x, freezeRotation_[1] = y, freezeRotation_[2] = z;
    changed();
}
void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePosition_[0] = x, freezePosition_[1] = y, freezePosition_[2] = z;
    changed();
}
void RigidBody::setAllowSleep(bool allow) {
    allowSleep_ = allow;
    changed();
}

Vec3 RigidBody::velocity() const {
    // anyBody flushes first, so even this read may rebuild a changed body. It accepts kinematic
    // bodies too, whose speed Bullet works out from their moves.
    if (auto* w = worldOf(entry_))
        if (auto* rb = w->anyBody(entry_)) return fromBt(rb->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (kinematic_) return;
    // Kept for a body not built yet, which starts with this speed. It is not enough for a built
    // one: the flush in dynamicBody may rebuild it, and carryMotion then overwrites this field
    // with the old speed, so the Bullet body must be set afterwards.
    velocity_ = v;
    if (auto* w = worldOf(entry_))
        if (auto* rb = w->dynamicBody(entry_)) {
            rb->setLinearVelocity(bt(v));
            // Bullet does not move a sleeping body, so without this the new speed would have no
            // effect until something else woke it.
            rb->activate(true);
        }
}

Vec3 RigidBody::angularVelocity() const {
    if (auto* w = worldOf(entry_))
        if (auto* rb = w->anyBody(entry_)) return fromBt(rb->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 v) {
    if (kinematic_) return;
    angularVelocity_ = v;
    if (auto* w = worldOf(entry_))
        if (auto* rb = w->dynamicBody(entry_)) {
            rb->setAngularVelocity(bt(v));
            rb->activate(true);
        }
}

Vec3 RigidBody::position() const {
    if (auto* w = worldOf(entry_))
        if (auto* rb = w->anyBody(entry_)) return PhysicsWorld::objectPosition(*entry_, *rb);
    return object().transform().position();
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    // A force has no stored field to wait in, so a body just attached must be built now or the
    // push would be lost.
    auto* w = builtWorldOf(entry_);
    btRigidBody* rb = w ? w->dynamicBody(entry_) : nullptr;
    // Also null for a kinematic body and for one with no solid shape, so both ignore forces.
    if (!rb) return;
    const float m = std::max(mass_, 1e-4f);
    switch (mode) {
        // Forces gather until the next step, while impulses change the speed at once. The two
        // modes that disregard mass multiply by it here because Bullet divides by it: for a mass
        // of 2, a VelocityDelta of 3 becomes an impulse of 6 and changes the speed by 3.
        case ForceMode::Force: rb->applyCentralForce(bt(force)); break;
        case ForceMode::Acceleration: rb->applyCentralForce(bt(force * m)); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(bt(force)); break;
        case ForceMode::VelocityDelta: rb->applyCentralImpulse(bt(force * m)); break;
    }
    rb->activate(true);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    auto* w = builtWorldOf(entry_);
    btRigidBody* rb = w ? w->dynamicBody(entry_) : nullptr;
    if (!rb) return;
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(bt(torque)); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(bt(torque)); break;
        case ForceMode::Acceleration:
            // Disregarding inertia, the turn speed is changed directly, a step's worth at a time:
            // 5 about y with a step of 0.02 adds 0.1. Bullet's torque calls apply the angular
            // factor themselves; here it must be multiplied in, or frozen axes would turn.
            rb->setAngularVelocity(rb->getAngularVelocity() + bt(torque) * rb->getAngularFactor() * gameTime().fixedDeltaTime());
            break;
        case ForceMode::VelocityDelta:
            rb->setAngularVelocity(rb->getAngularVelocity() + bt(torque) * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void RigidBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    auto* w = builtWorldOf(entry_);
    btRigidBody* rb = w ? w->dynamicBody(entry_) : nullptr;
    if (!rb) return;
    // The push acts where the body's solid colliders are, which is off the object's origin for
    // a collider with a centre (a shatter piece's box sits on its triangle).
    Vec3 local;
    int solids = 0;
    // A plain average, not weighted by size: solids centred at x = 0 and x = 2 give x = 1.
    for (Collider* c : object().getAll<Collider>())
        if (c->enabled() && !c->isTrigger()) {
            local += c->center();
            ++solids;
        }
    if (solids > 0) local = local / static_cast<float>(solids);
    // Scaled as the body was built: with the parents' scales too.
    const Vec3 scale = object().transform().lossyScale();
    const btTransform& body = rb->getWorldTransform();
    // The Bullet body may itself sit at its collider's centre. Its rotation is therefore paired
    // with the object's own position, or the centre would be added twice.
    const btTransform t(body.getRotation(), bt(PhysicsWorld::objectPosition(*entry_, *rb)));
    const Vec3 at = fromBt(t * bt(local.scaled(scale)));
    const float distance = (at - centre).length();
    // A radius of zero or less means no limit and no falloff: the full force at any distance.
    if (radius > 0 && distance > radius) return;
    // Falls off linearly to nothing at the edge: with radius 4, a body at distance 1 gets 0.75 of
    // the force.
    const float share = radius > 0 ? 1 - distance / radius : 1;
    // The direction is taken from a point lowered by the modifier, while the falloff above uses
    // the real centre. A body 3 to the side with a modifier of 4 is pushed along (3, 4, 0), that
    // is (0.6, 0.8, 0).
    Vec3 away = at - (centre - Vec3{0, upwardsModifier, 0});
    // A body exactly at that point has no direction to normalize, so it goes straight up.
    away = away.length() > 1e-6f ? away.normalized() : Vec3::up();
    addForce(away * (force * share), mode);
}

void RigidBody::wakeUp() {
    auto* w = worldOf(entry_);
    if (btRigidBody* rb = w ? w->dynamicBody(entry_) : nullptr) rb->activate(true);
}

bool RigidBody::isSleeping() const {
    auto* w = worldOf(entry_);
    btRigidBody* rb = w ? w->dynamicBody(entry_) : nullptr;
    // A body that Bullet has merely marked as ready to sleep still counts as awake.
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::movePosition(Vec3 world) {
    // A kinematic body in the world gets this as a target for the next step, so Bullet can derive
    // its speed. Other bodies have their transform set at once. Position and rotation targets are
    // kept apart, so movePosition and moveRotation combine within one step.
    if (auto* w = builtWorldOf(entry_)) w->requestMove(entry_, &world, nullptr);
    else object().transform().setPosition(world);
}

void RigidBody::moveRotation(Quat world) {
    if (auto* w = builtWorldOf(entry_)) w->requestMove(entry_, nullptr, &world);
    else object().transform().setRotation(world);
}

// --- colliders ---------------------------------------------------------------------------

void Collider::onAttached() {
    if (auto* w = PhysicsWorld::current()) w->attach(*this);
}
void Collider::onDetaching() { entry_ = nullptr; }
void Collider::onActiveChanged(bool) { changed(); }
void Collider::changed() {
    if (auto* w = worldOf(entry_)) w->markDirty(entry_);
}

RigidBody* Collider::attachedBody() const { return object().get<RigidBody>(); }

void Collider::setTrigger(bool trigger) {
    trigger_ = trigger;
    changed();
}
void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}
void Collider::setFriction(float f) {
    friction_ = std::max(f, 0.0f);
    // Groups of fixed colliders share one friction and bounciness, so a changed collider has to
    // leave its group, which the rebuild does.
    changed();
}
void Collider::setBounciness(float b) {
    bounciness_ = std::clamp(b, 0.0f, 1.0f);
    changed();
}

void BoxCollider::setSize(Vec3 s) {
    // Zero is accepted here: primitiveOf raises each half size to a small minimum when the shape
    // is built.
    size_ = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    changed();
}

bool BoxCollider::fitToMesh() {
    auto* holder = anyMeshHolder() ? object().get<MeshHolder>() : nullptr;
    auto mesh = holder ? holder->mesh() : nullptr;
    // Without a mesh, the size and centre stay as they were.
    if (!mesh) return false;
    Bounds b = mesh->bounds();
    size_ = b.size();
    setCenter(b.center());  // marks the collider changed
    return true;
}

void BoxCollider::onAttached() {
    fitToMesh();
    Collider::onAttached();
}
void SphereCollider::setRadius(float r) {
    radius_ = std::abs(r);
    changed();
}
void CapsuleCollider::setRadius(float r) {
    radius_ = std::abs(r);
    changed();
}
void CapsuleCollider::setHeight(float h) {
    // The height includes both round ends: height 2 with radius 0.5 leaves a straight part of 1.
    // When the ends use up the height, the straight part is 0 and the shape is a sphere.
    height_ = std::abs(h);
    changed();
}
void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) throw std::invalid_argument("capsule direction must be 0 (x), 1 (y) or 2 (z)");
    direction_ = axis;
    changed();
}

bool MeshCollider::isBuiltInMesh(const std::string& name) { return name == "cube" || name == "plane" || name == "sphere"; }

void MeshCollider::setMesh(const std::string& name) {
    // An empty name is valid and makes resolvedTriangles look at the object's own mesh. The throw
    // comes before the assignment, so a bad name leaves the old one in place.
    if (!name.empty() && !isBuiltInMesh(name))
        throw std::invalid_argument("unknown mesh \"" + name + "\" (the built-in meshes are cube, plane and sphere)");
    mesh_ = name;
    changed();
}

void MeshCollider::setTriangles(std::vector<Vec3> points) {
    // Drops an incomplete last triangle: 7 points become 6.
    points.resize(points.size() / 3 * 3);
    triangles_ = std::move(points);
    changed();
}

std::vector<Vec3> MeshCollider::resolvedTriangles() const {
    // Explicit triangles win over a mesh name, and a name over the object's mesh holder and then
    // its renderer. Setting an empty list of triangles brings the name back into use.
    if (!triangles_.empty()) return triangles_;
    std::string name = mesh_;
    if (name.empty()) {
        if (auto* holder = object().get<MeshHolder>())
            if (auto m = holder->mesh()) return m->trianglePoints();
        if (auto* r = object().get<Renderer>()) name = r->mesh;
    }
    if (isBuiltInMesh(name)) return builtInMesh(name);
    if (meshes::isPrimitive(name)) return meshes::primitive(name)->trianglePoints();
    // With no points, makeShape returns null and the collider adds nothing to the object.
    return {};
}

std::vector<Vec3> MeshCollider::builtInMesh(const std::string& name) {
    std::vector<Vec3> t;
    // Splits a quad into two triangles along a-c. The corner order below makes the cube's and
    // sphere's faces point outwards and the plane's up, so keep it when editing.
    auto quad = [&t](Vec3 a, Vec3 b, Vec3 c, Vec3 d) { t.insert(t.end(), {a, b, c, a, c, d}); };
    if (name == "plane") {
        quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    } else if (name == "cube") {
        const float h = 0.5f;
        quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
        quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
        quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
        quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
        quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
        quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
    } else if (name == "sphere") {
        constexpr int rings = 8, segments = 16;
        auto at = [](int ring, int seg) {
            float th = kPi * static_cast<float>(ring) / rings, ph = 2 * kPi * static_cast<float>(seg) / segments;
            return Vec3{0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th), 0.5f * std::sin(th) * std::sin(ph)};
        };
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        // The rings at the poles close into single points: drop the flat triangles there.
        std::vector<Vec3> kept;
        // The length is compared with a small threshold because the sine of pi is not exactly zero
        // in floats. Of 256 triangles, the 32 flat ones go and 224 stay.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3)
            if ((t[i + 1] - t[i]).cross(t[i + 2] - t[i]).length() > 1e-8f) kept.insert(kept.end(), {t[i], t[i + 1], t[i + 2]});
        t = std::move(kept);
    }
    return t;
}

// --- free functions ----------------------------------------------------------------------

namespace physics {

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
             const SceneObject* ignore) {
    PhysicsWorld* w = PhysicsWorld::current();
    // With no running world there is no hit, and `hit` is left untouched, as it is on a miss.
    return w && w->raycast(origin, direction, maxDistance, layerMask, hit, ignore);
}

bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
                const SceneObject* ignore) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->sphereCast(origin, radius, direction, maxDistance, layerMask, hit, ignore);
}

bool overlapsSphere(Vec3 centre, float radius, std::uint32_t layerMask, const SceneObject* ignore) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->overlapsSphere(centre, radius, layerMask, ignore);
}

void setLayerCollision(int layerA, int layerB, bool collide) {
    if (auto* w = PhysicsWorld::current()) w->setLayerCollision(layerA, layerB, collide);
}

bool layersCollide(int layerA, int layerB) {
    PhysicsWorld* w = PhysicsWorld::current();
    // Without a world the answer matches a new world's masks, in which all layers meet.
    return w ? w->layersCollide(layerA, layerB) : true;
}

Vec3 gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->gravity() : Vec3{0, -9.81f, 0};
}

void setGravity(Vec3 g) {
    // Without a world the value is dropped, not remembered: gravity() goes on returning its
    // default.
    if (auto* w = PhysicsWorld::current()) w->setGravity(g);
}

}  // namespace physics
}  // namespace gold
