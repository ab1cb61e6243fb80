#pragma once
// The physics module: a Bullet world behind RigidBody and the colliders, stepped at the fixed
// physics rate, reporting contacts and trigger entries to the scripts of both objects.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Module.h"
#include "engine/physics/BulletSetup.h"
#include "platform/Physics.h"

class btCollisionObject;
class btRigidBody;
class btCollisionShape;
class btTriangleMesh;
class btManifoldPoint;

namespace gold {

class Engine;
class Registry;

namespace physics_detail {

enum class Kind : std::uint8_t { Static, Kinematic, Dynamic, Shapeless, Trigger };

struct Proxy {
    std::uint32_t id = 0;
    Entry* entry = nullptr;  // null once its object is gone
    ObjectId objectId;
    Collider* trigger = nullptr;  // the trigger collider; null for an object's solid body
    Kind kind = Kind::Static;
    bool moving = false;          // a trigger on an object with a rigid body
    int layer = 0;                // the object's layer and the layers it meets, as last built
    std::uint32_t meets = 0xffffffffu;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
};

struct Entry {
    ObjectId id;
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    std::vector<Collider*> colliders;
    std::unique_ptr<Proxy> solid;
    std::vector<std::unique_ptr<Proxy>> triggers;
    PhysicsWorld* world = nullptr;
    // Every shape of the object; the solid part's compound children follow `solidColliders`.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    btCollisionShape* solidShape = nullptr;
    std::vector<Collider*> solidColliders;
    bool compound = false;
    std::uint64_t version = 0;
    int layer = 0;
    Vec3 scale{1, 1, 1};
    bool dirty = true;
    bool pendingMove = false;
    bool moveHasPosition = false, moveHasRotation = false;
    Vec3 movePosition;
    Quat moveRotation;
    std::size_t listIndex = 0;
};

}  // namespace physics_detail

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The module of the running engine; null when it has none.
    static PhysicsWorld* current();

    void physicsStep(float dt) override;
    void onObjectDestroying(SceneObject& object) override;
    void onSceneLoaded() override;

    // Component side.
    void attach(RigidBody& body);
    void attach(Collider& collider);
    void markDirty(physics_detail::Entry* entry);
    // Builds what changed since the last step, so queries and forces see the scene as it is.
    void flush();
    btRigidBody* dynamicBody(physics_detail::Entry* entry);
    btRigidBody* anyBody(physics_detail::Entry* entry);
    void requestMove(physics_detail::Entry* entry, const Vec3* position, const Quat* rotation);

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
                 const SceneObject* ignore);
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // Figures for tests and the benchmark.
    std::size_t bodyCount() const { return entries_.size(); }
    std::size_t touchingPairs() const { return previous_.size(); }
    BulletParts& bullet() { return *bullet_; }

    bool collide(const physics_detail::Proxy& a, const physics_detail::Proxy& b) const;

private:
    using Entry = physics_detail::Entry;
    using Proxy = physics_detail::Proxy;

    Entry& entryFor(SceneObject& object);
    void removeEntry(Entry& entry);
    void rebuild(Entry& entry);
    void takeOut(Entry& entry);
    void buildSolidShape(Entry& entry);
    btCollisionShape* makeShape(Entry& entry, Collider& collider, bool dynamic, bool withCenter);
    void teleport(Entry& entry);
    void putIn(Proxy& proxy);
    void takeOut(Proxy& proxy);
    void retire(std::unique_ptr<Proxy> proxy);
    std::unique_ptr<Proxy> newProxy(Entry& entry);
    void syncFromObjects();
    void writeBack();
    void collectContacts();
    void deliver();

    struct Pair {
        std::uint64_t key;
        Proxy* a;
        Proxy* b;
        int manifold;
    };
    struct Event {
        enum Type : std::uint8_t { Begin, End, Trigger } type;
        ObjectId target;
        ObjectId other;
        Collider* otherCollider;
        Vec3 point, normal, relativeVelocity;
    };
    void addEvents(Event::Type type, const Pair& pair);
    Collider* colliderOf(const Proxy& p, const btManifoldPoint* point, bool isBody0) const;

    Engine& engine_;
    PhysicsWorld* previousCurrent_ = nullptr;
    std::unique_ptr<BulletParts> bullet_;
    std::unique_ptr<struct PairFilter> filter_;
    std::unordered_map<std::uint32_t, std::unique_ptr<Entry>> entries_;  // by object slot
    std::vector<Entry*> list_;
    std::vector<ObjectId> dirty_;
    std::vector<std::unique_ptr<Proxy>> retired_;  // gone, but named by last step's pairs
    std::vector<Pair> current_, previous_;
    std::vector<Event> events_;
    std::uint32_t nextProxyId_ = 1;
    std::uint32_t layerMasks_[32];
    Vec3 gravity_{0, -9.81f, 0};
    bool stepping_ = false;
};

// Every engine component of the physics module and the controls, in the registry.
void registerPhysicsComponents(Registry& registry);

}  // namespace gold
