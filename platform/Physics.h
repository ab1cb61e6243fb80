#pragma once
// Rigid bodies, colliders, trigger volumes, layers and ray casts.
//
// An object with colliders and no rigid body is static: it stays where its transform puts it
// (moving it by its transform is allowed but does not push anything). A rigid body makes the
// object's colliders one body: dynamic ones are moved by the simulation and write their place
// back to the object; kinematic ones follow the object's transform. Colliders of child objects
// belong to the child, not to a parent's body.
//
// Contacts begin and end between solid colliders when at least one side is dynamic; a collider
// enters a trigger volume when it is solid and either side has a rigid body (a static trigger
// does not see static colliders, and trigger volumes do not see each other). Both objects'
// scripts hear of it after the physics step, each with the other side in the Contact: its
// object and collider, where they touch, the normal pointing from the other side towards this
// one, and the other side's velocity less this one's. Layers that do not collide
// (setLayerCollision) never touch or trigger each other.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace gold {

class PhysicsWorld;
namespace physics_detail {
struct Entry;
}

enum class ForceMode {
    Force,           // newtons, spread over the next physics step: the change of speed is F / mass * step
    Impulse,         // newton-seconds, at once: the change of speed is I / mass
    Acceleration,    // like Force, whatever the mass
    VelocityDelta,  // like Impulse, whatever the mass
};

class RigidBody final : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float kilograms);
    // A kinematic body is not moved by the simulation; it follows its object and pushes
    // dynamic bodies out of its way. Switching either way takes effect at once.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return gravity_; }
    void setUseGravity(bool use);
    // Fractions of linear and angular speed lost per second (0 to 1).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Frozen axes are world axes; a body frozen on all three never turns by itself.
    void setFreezeRotation(bool x, bool y, bool z);
    void setFreezeRotation(bool all) { setFreezeRotation(all, all, all); }
    bool rotationFrozen(int axis) const { return axis >= 0 && axis < 3 && freezeRotation_[axis]; }
    void setFreezePosition(bool x, bool y, bool z);
    bool positionFrozen(int axis) const { return axis >= 0 && axis < 3 && freezePosition_[axis]; }
    // A body that may not sleep stays simulated when it comes to rest.
    bool allowSleep() const { return allowSleep_; }
    void setAllowSleep(bool allow);

    // A kinematic body reports the speed it moved at; setting a speed moves dynamic bodies only.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    // Where the simulation has the body (the object's world position between steps).
    Vec3 position() const;

    // Forces act on dynamic bodies only and wake them; `force` is in world space.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `centre`, fading linearly to nothing at `radius` (a radius of 0 pushes
    // with the full force at any distance). Distance and direction are measured to the middle
    // of the body's solid colliders. The centre is taken `upwardsModifier` below its
    // place, so a positive modifier also lifts the body.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void wakeUp();
    bool isSleeping() const;

    // Kinematic bodies move there during the next step, pushing what they meet; a dynamic body
    // is simply placed there.
    void movePosition(Vec3 world);
    void moveRotation(Quat world);

    void onAttached() override;
    void onDetaching() override;
    void onActiveChanged(bool active) override;

private:
    friend class PhysicsWorld;
    void changed();

    float mass_ = 1;
    bool kinematic_ = false;
    bool gravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_[3] = {false, false, false};
    bool freezePosition_[3] = {false, false, false};
    bool allowSleep_ = true;
    // Kept here while the object has no simulated body (inactive, or before the first step).
    Vec3 velocity_;
    Vec3 angularVelocity_;
    physics_detail::Entry* entry_ = nullptr;
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ColliderShape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's own axes.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float friction() const { return friction_; }
    void setFriction(float f);
    // 0: no bounce, 1: bounces back at full speed (against another collider of bounciness 1).
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // The rigid body this collider belongs to; null for a static collider.
    RigidBody* attachedBody() const;

    void onAttached() override;
    void onDetaching() override;
    void onActiveChanged(bool active) override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    void changed();

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    bool trigger_ = false;
    Vec3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    bool enabledSeen_ = true;  // the enabled flag the world last built with
    physics_detail::Entry* entry_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vec3 size() const { return size_; }  // full edge lengths, before the object's scale
    void setSize(Vec3 s);
    // Takes the size and centre of the bounds of the object's MeshHolder mesh; false, and
    // nothing changes, when the object shows no mesh. A box added to an object that already
    // holds a mesh starts fitted to it.
    bool fitToMesh();
    void onAttached() override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius() const { return radius_; }
    void setRadius(float r);
    // Total height, both rounded ends included; never less than twice the radius.
    float height() const { return height_; }
    void setHeight(float h);
    // The axis the capsule stands along: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// Triangles, from a built-in mesh ("cube", "plane": 10 by 10 on the ground, "sphere") or set by
// code. With no mesh named and no triangles set it takes the object's MeshHolder mesh, else the
// primitive its Renderer names, as they are when the collider is built. A dynamic
// body uses the convex hull of the points.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    const std::string& mesh() const { return mesh_; }
    // Throws std::invalid_argument for a name that is no built-in mesh.
    void setMesh(const std::string& name);
    // Three points per triangle, in the object's own axes.
    const std::vector<Vec3>& triangles() const { return triangles_; }
    void setTriangles(std::vector<Vec3> points);
    // The triangles this collider stands for (its own, or those of the named mesh).
    std::vector<Vec3> resolvedTriangles() const;

    static bool isBuiltInMesh(const std::string& name);
    static std::vector<Vec3> builtInMesh(const std::string& name);

private:
    std::string mesh_;
    std::vector<Vec3> triangles_;
};

struct RayHit {
    Collider* collider = nullptr;  // valid until the scene changes or the object goes
    ObjectRef object;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

namespace physics {

constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// Solid colliders only (trigger volumes are not hit), on objects whose layer is in the mask.
// `ignore` skips one object's colliders (a character looking for the ground under itself).
// An object moved by its transform is found at its new place from the next physics step on.
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit = nullptr,
             const SceneObject* ignore = nullptr);
inline bool raycastDown(Vec3 origin, float maxDistance, std::uint32_t layerMask, RayHit* hit = nullptr,
                        const SceneObject* ignore = nullptr) {
    return raycast(origin, {0, -1, 0}, maxDistance, layerMask, hit, ignore);
}

// A sphere of `radius` swept from `origin` along `direction`: the first solid collider it
// touches, `distance` being how far its centre got. One it starts against stops it at once
// (distance 0) if it heads further in, and is not reported if it heads away.
bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                RayHit* hit = nullptr, const SceneObject* ignore = nullptr);
// Whether a sphere at `centre` overlaps any solid collider.
bool overlapsSphere(Vec3 centre, float radius, std::uint32_t layerMask, const SceneObject* ignore = nullptr);

// Whether objects of the two layers (0 to 31) touch and trigger each other; all do at first.
void setLayerCollision(int layerA, int layerB, bool collide);
bool layersCollide(int layerA, int layerB);

Vec3 gravity();
void setGravity(Vec3 g);

}  // namespace physics
}  // namespace gold
