#pragma once
// The physics module: a Bullet world behind RigidBody and the colliders, stepped at the fixed
// physics rate, reporting contacts and trigger entries to the scripts of both objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Module.h"
#include "engine/physics/BulletSetup.h"
#include "engine/physics/OwnLine.h"
#include "engine/physics/SlotPool.h"
#include "platform/Physics.h"

class btCollisionObject;
class btRigidBody;
class btCollisionShape;
class btCompoundShape;
class btTriangleMesh;
class btManifoldPoint;
class btTransform;

namespace gold {

class Engine;
class Registry;

namespace physics_detail {

enum class Kind : std::uint8_t { Static, Kinematic, Dynamic, Shapeless, Trigger };

struct StaticGroup;

// An object's colliders: most have one or two, which need no allocation.
class ColliderList {
public:
    void push_back(Collider* c) {
        if (size_ < kInline) {
            inline_[size_++] = c;
            return;
        }
        if (size_ == kInline) more_.assign(inline_, inline_ + kInline);
        more_.push_back(c);
        ++size_;
    }
    void clear() {
        size_ = 0;
        more_.clear();
    }
    Collider* const* begin() const { return size_ > kInline ? more_.data() : inline_; }
    Collider* const* end() const { return begin() + size_; }
    Collider* operator[](std::size_t i) const { return begin()[i]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    static constexpr std::size_t kInline = 2;
    Collider* inline_[kInline] = {};
    std::size_t size_ = 0;
    std::vector<Collider*> more_;
};

// A box, sphere or capsule at its object's scale: the same figures make the same shape.
struct Primitive {
    ColliderShape kind = ColliderShape::Box;
    int axis = 1;
    float a = 0, b = 0, c = 0;
    friend bool operator==(const Primitive&, const Primitive&) = default;
};

struct Proxy {
    Proxy();  // made by the thousand: defined apart, so not zeroed before its members start
    std::uint32_t id = 0;
    Entry* entry = nullptr;  // null once its object is gone, and for a group's own proxy
    ObjectId objectId;
    Collider* trigger = nullptr;  // the trigger collider; null for an object's solid body
    Kind kind = Kind::Static;
    bool moving = false;          // a trigger on an object with a rigid body
    int layer = 0;                // the object's layer and the layers it meets, as last built
    std::uint32_t meets = 0xffffffffu;
    Pooled<btCollisionObject> object;
    bool inWorld = false;
    // A fixed collider held as one child of a group's compound instead of an object of its own;
    // for the group's own proxy, the group itself.
    StaticGroup* group = nullptr;
    int child = -1;
    std::uint32_t born = 0;  // the step it last went into the world in
};

// Many fixed colliders (a maze's walls) as one compound object, so the world steps one object
// where it would step thousands. Contacts and rays still name each collider by its child index.
struct StaticGroup {
    std::vector<std::pair<Primitive, Pooled<btCollisionShape>>> shapes;  // shared by the children
    std::unique_ptr<btCompoundShape> shape;
    Proxy proxy;  // what the group's object points back to
    std::vector<Proxy*> members;  // by child index
    bool tree = false;            // the tree of the children's bounds is built
};

struct Entry final : ObjectWatcher {
    Entry();  // as a proxy: each member has its own start value, and nothing is zeroed first
    void objectChanged(SceneObject& object) override;

    ObjectId id;
    SceneObject* object = nullptr;
    RigidBody* body = nullptr;
    ColliderList colliders;
    Pooled<Proxy> solid;
    std::vector<Pooled<Proxy>> triggers;
    PhysicsWorld* world = nullptr;
    // Every shape of the object; the solid part's compound children follow `solidColliders`.
    std::vector<Pooled<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    btCollisionShape* solidShape = nullptr;
    ColliderList solidColliders;
    bool compound = false;
    // A dynamic body with one collider off the object's origin sits at that collider's centre
    // (its centre of mass, so it turns about it): the scaled centre in the object's frame.
    Vec3 bodyOffset;
    bool offset = false;
    std::uint64_t version = 0;
    int layer = 0;
    Vec3 scale{1, 1, 1};
    bool dirty = true;
    bool touched = false;  // told of a change since the last step
    bool pendingMove = false;
    bool moveHasPosition = false, moveHasRotation = false;
    Vec3 movePosition;
    Quat moveRotation;
    std::size_t listIndex = 0;
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    std::size_t bodyIndex = kNowhere;    // in the bodies written back after each step
    std::size_t polledIndex = kNowhere;  // in the children looked at before each step
};

}  // namespace physics_detail

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine, const PhysicsTuning& tuning = {});
    ~PhysicsWorld() override;

    // The module of the running engine; null when it has none.
    static PhysicsWorld* current();

    void physicsStep(float dt) override;
    void onObjectDestroying(SceneObject& object) override;
    void onSceneLoaded() override;

    // Component side. A new body or collider joins at the next build, so one that goes in the
    // frame it came costs next to nothing.
    void attach(RigidBody& body);
    void attach(Collider& collider);
    void markDirty(physics_detail::Entry* entry);
    // Builds what changed since the last step, so queries and forces see the scene as it is.
    void flush();
    btRigidBody* dynamicBody(physics_detail::Entry* entry);
    btRigidBody* anyBody(physics_detail::Entry* entry);
    // Where the object is when its body is where it is.
    static Vec3 objectPosition(const physics_detail::Entry& entry, const btRigidBody& body);
    void requestMove(physics_detail::Entry* entry, const Vec3* position, const Quat* rotation);

    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
                 const SceneObject* ignore);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask, RayHit* hit,
                    const SceneObject* ignore);
    bool overlapsSphere(Vec3 centre, float radius, std::uint32_t layerMask, const SceneObject* ignore);
    void setLayerCollision(int a, int b, bool collide);
    // Bodies of these two layers that overlap when they enter the world in the same step (the
    // pieces of one burst) ignore each other until their bounds no longer overlap, then collide.
    void setApartAtBirth(int a, int b);
    // Such bodies that meet within this many seconds after entering the world together (a
    // burst flying apart) pass through each other too, until their bounds part.
    void setApartAtBirthSeconds(float seconds);
    std::size_t heldApartPairs() const;  // as of the last step: listed, or passed over by its walk
    bool layersCollide(int a, int b) const;
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // The settings' tuning, and the one in force (a level's WorldPhysics, else the settings').
    void setBaseTuning(const PhysicsTuning& t) { base_ = t; }
    const PhysicsTuning& baseTuning() const { return base_; }
    const PhysicsTuning& tuning() const;
    void addTuner(class WorldPhysics* tuner) { tuners_.push_back(tuner); }
    void removeTuner(class WorldPhysics* tuner);

    // Figures for tests and the benchmark.
    std::size_t bodyCount() const { return list_.size(); }
    // Colliders and bodies built (grouped ones too), and objects the Bullet world holds.
    std::size_t builtCount() const;
    std::size_t worldObjectCount() const;
    std::size_t touchingPairs() const { return previous_.size(); }
    // Pairs whose bounds overlap, each tested shape against shape every step.
    std::size_t boundsPairs() const;
    BulletParts& bullet() { return *bullet_; }

    // An entry's object changed (its watcher): looked at before the next step.
    void touch(physics_detail::Entry& entry);

private:
    using Entry = physics_detail::Entry;
    using Proxy = physics_detail::Proxy;
    using StaticGroup = physics_detail::StaticGroup;

    // What a dynamic body was doing, carried over to the body that replaces it.
    struct Motion {
        bool carried = false;
        bool sleeping = false;
        Vec3 force, torque;
    };

    void takeAttached();
    Entry& entryFor(SceneObject& object);
    Entry* entryOf(ObjectId id) const;
    void removeEntry(Entry& entry);
    void rebuild(Entry& entry);
    Motion carryMotion(Entry& entry);
    void settle(Entry& entry);
    void buildBody(Entry& entry, const Motion& motion);
    void buildStatic(Entry& entry);
    void buildTriggers(Entry& entry);
    void finishSolid(Entry& entry, Proxy& proxy);
    // The one collider an entry would bring to a group, or null when it keeps a place of its own.
    Collider* groupable(const Entry& entry) const;
    // Returns how many of the entries went into groups.
    std::size_t buildGroups(const std::vector<Entry*>& entries, const std::vector<Collider*>& lone);
    void leaveGroup(Proxy& proxy);
    void takeOut(Entry& entry);
    void buildSolidShape(Entry& entry);
    btCollisionShape* makeShape(Entry& entry, Collider& collider, bool dynamic, bool withCenter);
    Pooled<btCollisionShape> makePrimitive(const physics_detail::Primitive& primitive);
    void teleport(Entry& entry);
    void putIn(Proxy& proxy);
    void takeOut(Proxy& proxy);
    void retire(Pooled<Proxy> proxy);
    Pooled<Proxy> newProxy(Entry& entry);
    void placeInLists(Entry& entry);
    void unlistBody(Entry& entry);
    void checkSettings(Entry& entry);
    void checkPlace(Entry& entry);
    void syncFromObjects();
    void writeBack(Entry& entry, const btTransform& body);
    void writeBack();
    Proxy* memberAt(Proxy* proxy, int child) const;
    void collectContacts();
    void deliver();
    void applyTuning();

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
    // Before everything made from them, so they go last.
    SlotPool entryPool_, proxyPool_, bodyPool_, objectPool_, shapePool_;
    std::unique_ptr<BulletParts> bullet_;
    std::unique_ptr<struct PairFilter> filter_;
    std::vector<Pooled<Entry>> entries_;  // by object slot
    std::vector<Entry*> list_;
    // What a step looks at: only these, so fixed colliders cost nothing per step once built.
    // A rigid body in the world, packed for the write-back after the step: the Bullet object
    // beside its entry, so a sleeping body costs one look at its own state.
    struct Body {
        btCollisionObject* object;
        Entry* entry;
        SceneObject* owner;
        bool moves;  // dynamic, so written back while awake
        bool plain;  // a root object at its body's place with no trigger to carry
    };
    std::vector<Body> bodies_;
    std::vector<Entry*> polled_;    // a child object: its parent may have moved it
    std::vector<ObjectId> touched_; // told of a change since the last step
    std::vector<ObjectId> moves_;   // a kinematic body with a move asked for
    std::vector<std::unique_ptr<StaticGroup>> groups_;
    std::size_t treeless_ = 0;  // groups whose tree is still to build
    void buildSomeTrees();
    struct Attached {
        ObjectId object;
        Component* component;
        bool body;
    };
    std::vector<Attached> attached_;  // since the last build, in the order they came
    std::vector<ObjectId> dirty_;
    std::vector<Pooled<Proxy>> retired_;  // gone, but named by last step's pairs
    std::vector<Pair> current_, previous_;
    std::vector<OwnLine<std::vector<Pair>>> found_;  // by run of manifolds, this step's touching pairs
    std::vector<Event> events_;
    std::uint32_t nextProxyId_ = 1;
    std::uint32_t layerMasks_[32];
    Vec3 gravity_{0, -9.81f, 0};
    bool stepping_ = false;
    PhysicsTuning base_;
    std::vector<class WorldPhysics*> tuners_;  // the last one is in force
    PhysicsTuning applied_;                   // what the bodies were last given
};

// Every engine component of the physics module and the controls, in the registry.
void registerPhysicsComponents(Registry& registry);

}  // namespace gold
