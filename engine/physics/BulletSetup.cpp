#include "engine/physics/BulletSetup.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace gold {

namespace {

// Bodies share an island (and so fall asleep together) only while they touch. Bullet's own
// islands join every pair whose bounds overlap, so a burst's pieces lying side by side on the
// ground make one island that the last piece still rocking keeps awake, every piece solved
// each step for seconds.
class TouchingIslands final : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
                getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
    }
};

class GameWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void useTouchingIslands() {
        // Freed by the base the way it frees its own.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(TouchingIslands), 16)) TouchingIslands();
    }
};

}  // namespace

BulletParts::BulletParts() = default;

BulletParts::~BulletParts() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

std::unique_ptr<BulletParts> makeBulletWorld(Vec3 gravity) {
    auto p = std::make_unique<BulletParts>();
    p->configuration = std::make_unique<btDefaultCollisionConfiguration>();
    p->dispatcher = std::make_unique<btCollisionDispatcher>(p->configuration.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // New bodies find their pairs in the next step's tree-against-tree pass rather than one by
    // one as they are added: a maze of thousands of touching walls is added in one frame.
    broadphase->m_deferedcollide = true;
    // Each step drops every pair whose bounds have parted, not a tenth of them: pieces of a burst
    // that flew past each other would otherwise linger as pairs and cost a contact test each.
    broadphase->m_cupdates = 100;
    // The broadphase pads each moving body's bounds so it need not refit them every step. The
    // stock 5 cm is half a burst piece: pieces lying side by side would pair up with all their
    // neighbours and be tested against each of them every step.
    gDbvtMargin = 0.01f;
    // A body below its sleep speeds this long goes to sleep (the stock two seconds keep a
    // landed burst solved long after it came to rest).
    gDeactivationTime = kSleepAfterSeconds;
    p->broadphase = std::move(broadphase);
    p->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<GameWorld>(p->dispatcher.get(), p->broadphase.get(), p->solver.get(),
                                             p->configuration.get());
    world->useTouchingIslands();
    // Six passes over the contacts hold a game's stacks and rests; the stock ten make the
    // busiest step of a burst about a sixth dearer.
    world->getSolverInfo().m_numIterations = 6;
    p->world = std::move(world);
    p->world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    // Static colliders only move when their object is moved, and then we refresh their bounds
    // ourselves; refreshing every static box every step costs more than the rest of our work.
    p->world->setForceUpdateAllAabbs(false);
    return p;
}

}  // namespace gold
