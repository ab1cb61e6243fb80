#include "engine/physics/BulletSetup.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/physics/SharedDispatcher.h"
#include "engine/physics/StepThreads.h"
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

// The per-body passes and the islands' solve spread over the step's threads. Islands share no
// moving body, and a solve of several islands at once works each island's rows exactly as a
// solve of it alone would (the fixed side's solver body never moves), so which thread solves
// which island changes nothing. A kinematic body is the exception: the sequential solver
// marks it while it solves, so every island touching one is solved in one batch.
class GameWorld final : public btDiscreteDynamicsWorld {
public:
    GameWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* configuration, StepThreads& threads)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), threads_(threads) {
        for (int i = 1; i < threads.count(); ++i) solvers_.push_back(std::make_unique<btSequentialImpulseConstraintSolver>());
    }
    void useTouchingIslands() {
        // Freed by the base the way it frees its own.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(TouchingIslands), 16)) TouchingIslands();
    }

protected:
    void predictUnconstraintMotion(btScalar dt) override {
        eachBodyRun([dt](btRigidBody** bodies, int n) {
            for (int i = 0; i < n; ++i) {
                btRigidBody* body = bodies[i];
                if (body->isStaticOrKinematicObject()) continue;
                body->applyDamping(dt);
                body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
            }
        });
    }

    void integrateTransforms(btScalar dt) override {
        if (m_applySpeculativeContactRestitution) return btDiscreteDynamicsWorld::integrateTransforms(dt);
        eachBodyRun([this, dt](btRigidBody** bodies, int n) { integrateTransformsInternal(bodies, n, dt); });
    }

public:
    void solveConstraints(btContactSolverInfo& info) override {
        if (m_constraints.size() > 0) return btDiscreteDynamicsWorld::solveConstraints(info);
        gather();
        btConstraintSolver* base = m_constraintSolver;
        const int tasks = static_cast<int>(used_) + (kinematic_.bodies.empty() ? 0 : 1);
        threads_.run(tasks, [&](int b, int thread) {
            Batch& batch = static_cast<std::size_t>(b) < used_ ? batches_[static_cast<std::size_t>(b)] : kinematic_;
            btConstraintSolver* solver = thread == 0 ? base : solvers_[static_cast<std::size_t>(thread - 1)].get();
            solver->solveGroup(batch.bodies.data(), static_cast<int>(batch.bodies.size()),
                               batch.manifolds.empty() ? nullptr : batch.manifolds.data(),
                               static_cast<int>(batch.manifolds.size()), nullptr, 0, info, m_debugDrawer, m_dispatcher1);
        });
    }

private:
    struct Batch {
        std::vector<btCollisionObject*> bodies;
        std::vector<btPersistentManifold*> manifolds;
        void clear() {
            bodies.clear();
            manifolds.clear();
        }
    };

    // The awake islands in batches as Bullet's own solve makes them: islands in turn until a
    // batch holds more contact manifolds than the solver's minimum.
    void gather() {
        struct Collect final : btSimulationIslandManager::IslandCallback {
            GameWorld& w;
            bool full = true;  // the last batch takes no more
            explicit Collect(GameWorld& world) : w(world) {}
            void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                               int numManifolds, int) override {
                bool kinematic = false;
                for (int i = 0; i < numManifolds && !kinematic; ++i)
                    kinematic = manifolds[i]->getBody0()->isKinematicObject() || manifolds[i]->getBody1()->isKinematicObject();
                if (!kinematic && full) {
                    if (w.batches_.size() == w.used_) w.batches_.emplace_back();
                    w.batches_[w.used_++].clear();
                    full = false;
                }
                Batch& into = kinematic ? w.kinematic_ : w.batches_[w.used_ - 1];
                into.bodies.insert(into.bodies.end(), bodies, bodies + numBodies);
                // A manifold without contacts solves nothing, and may name a body of another
                // island (bounds overlap, yet the two do not touch): the solver would take that
                // body in as well, give it its gravity a second time and race the thread
                // solving its own island.
                for (int i = 0; i < numManifolds; ++i)
                    if (manifolds[i]->getNumContacts() > 0) into.manifolds.push_back(manifolds[i]);
                if (!kinematic) full = static_cast<int>(into.manifolds.size()) > w.getSolverInfo().m_minimumSolverBatchSize;
            }
        };
        used_ = 0;
        kinematic_.clear();
        Collect collect(*this);
        m_islandManager->buildAndProcessIslands(getCollisionWorld()->getDispatcher(), getCollisionWorld(), &collect);
    }

    template <class F>
    void eachBodyRun(F&& f) {
        constexpr int kBodiesPerRun = 256;
        const int n = m_nonStaticRigidBodies.size();
        if (n == 0) return;
        btRigidBody** bodies = &m_nonStaticRigidBodies[0];
        threads_.run((n + kBodiesPerRun - 1) / kBodiesPerRun, [&](int r, int) {
            const int from = r * kBodiesPerRun;
            f(bodies + from, std::min(n, from + kBodiesPerRun) - from);
        });
    }

    StepThreads& threads_;
    std::vector<std::unique_ptr<btSequentialImpulseConstraintSolver>> solvers_;  // one per helper thread
    std::vector<Batch> batches_;  // the first `used_` are this step's
    std::size_t used_ = 0;
    Batch kinematic_;  // every island touching a kinematic body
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
    threads.reset();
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
    const int threads = static_cast<int>(number("threads", 0, 64));
    t.threads = threads == 0 ? defaultPhysicsThreads() : threads;
    return t;
}

int defaultPhysicsThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void applyTuning(btDiscreteDynamicsWorld& world, const PhysicsTuning& t) {
    world.getSolverInfo().m_numIterations = t.solverPasses;
    gDbvtMargin = t.boundsPadding;
    gDeactivationTime = t.sleepAfter;
}

std::unique_ptr<BulletParts> makeBulletWorld(Vec3 gravity, const PhysicsTuning& tuning) {
    auto p = std::make_unique<BulletParts>();
    p->threads = std::make_unique<StepThreads>(std::max(tuning.threads, 1));
    p->configuration = std::make_unique<btDefaultCollisionConfiguration>();
    p->dispatcher = std::make_unique<SharedDispatcher>(p->configuration.get(), *p->threads);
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
                                             p->configuration.get(), *p->threads);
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
