#include "engine/physics/BulletSetup.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/Settings.h"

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

void useSpecialisedPairs(btCollisionDispatcher& dispatcher, BulletParts& keep) {
    auto sphereBox = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    auto boxSphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere->m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphereBox.get());
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, boxSphere.get());
    keep.pairAlgorithms.push_back(std::move(sphereBox));
    keep.pairAlgorithms.push_back(std::move(boxSphere));
}

BulletParts::BulletParts() = default;

BulletParts::~BulletParts() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
    pairAlgorithms.clear();
}

PhysicsTuning physicsTuning(const Settings& settings) {
    PhysicsTuning t;
    auto number = [&](const char* key, double low, double high) {
        const std::string path = std::string("engine.physics.") + key;
        const double v = settings.getDouble(path);
        if (!(v >= low && v <= high)) {
            std::ostringstream msg;
            msg << "settings: " << path << ": " << v << " is out of range (" << low << " to " << high << ")";
            throw std::runtime_error(msg.str());
        }
        return v;
    };
    t.solverPasses = static_cast<int>(number("solver_passes", 1, 1000));
    t.sleepSpeed = static_cast<float>(number("sleep_speed", 0, 1e6));
    t.sleepTurnSpeed = static_cast<float>(number("sleep_turn_speed", 0, 1e6));
    t.sleepAfter = static_cast<float>(number("sleep_after", 0, 1e6));
    t.boundsPadding = static_cast<float>(number("bounds_padding", 0, 10));
    return t;
}

void applyTuning(btDiscreteDynamicsWorld& world, const PhysicsTuning& t) {
    world.getSolverInfo().m_numIterations = t.solverPasses;
    gDbvtMargin = t.boundsPadding;
    gDeactivationTime = t.sleepAfter;
}

std::unique_ptr<BulletParts> makeBulletWorld(Vec3 gravity, const PhysicsTuning& tuning) {
    auto p = std::make_unique<BulletParts>();
    p->configuration = std::make_unique<btDefaultCollisionConfiguration>();
    p->dispatcher = std::make_unique<btCollisionDispatcher>(p->configuration.get());
    useSpecialisedPairs(*p->dispatcher, *p);
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // New bodies find their pairs in the next step's tree-against-tree pass rather than one by
    // one as they are added: a maze of thousands of touching walls is added in one frame.
    broadphase->m_deferedcollide = true;
    // Each step drops every pair whose bounds have parted, not a tenth of them: pieces of a burst
    // that flew past each other would otherwise linger as pairs and cost a contact test each.
    broadphase->m_cupdates = 100;
    p->broadphase = std::move(broadphase);
    p->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<GameWorld>(p->dispatcher.get(), p->broadphase.get(), p->solver.get(),
                                             p->configuration.get());
    world->useTouchingIslands();
    applyTuning(*world, tuning);
    p->world = std::move(world);
    p->world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    // Static colliders only move when their object is moved, and then we refresh their bounds
    // ourselves; refreshing every static box every step costs more than the rest of our work.
    p->world->setForceUpdateAllAabbs(false);
    return p;
}

}  // namespace gold
