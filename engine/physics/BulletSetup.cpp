#include "engine/physics/BulletSetup.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/physics/CapsuleBox.h"
#include "engine/physics/GameBroadphase.h"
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

    // Every moving body's new bounds, worked out on the step's threads; then filed in the tree
    // in turn, as Bullet files them.
    void updateAabbs() override {
        auto* tree = static_cast<GameBroadphase*>(m_broadphasePairCache);
        const int n = m_collisionObjects.size();
        if (static_cast<int>(bounds_.size()) < n) bounds_.resize(static_cast<std::size_t>(n));
        const btScalar reach = gContactBreakingThreshold;
        const bool sweep = getDispatchInfo().m_useContinuous;
        constexpr int kObjectsPerRun = 256;
        // Most of a level's objects stand still; with few moving ones the pass is a quick walk.
        const bool share = m_nonStaticRigidBodies.size() >= kObjectsPerRun;
        moved_.clear();
        threads_.run((n + kObjectsPerRun - 1) / kObjectsPerRun, [&](int r, int) {
            const int end = std::min(n, (r + 1) * kObjectsPerRun);
            for (int i = r * kObjectsPerRun; i < end; ++i) {
                btCollisionObject* o = m_collisionObjects[i];
                Bounds& b = bounds_[static_cast<std::size_t>(i)];
                b.wanted = m_forceUpdateAllAabbs || o->isActive();
                if (!b.wanted) continue;
                if (!share) moved_.push_back(i);  // the runs go in turn on this thread
                // As Bullet's own: padded by the contact reach, and swept to where the body is headed.
                o->getCollisionShape()->getAabb(o->getWorldTransform(), b.lo, b.hi);
                if (sweep && o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject()) {
                    btVector3 lo, hi;
                    o->getCollisionShape()->getAabb(o->getInterpolationWorldTransform(), lo, hi);
                    b.lo.setMin(lo);
                    b.hi.setMax(hi);
                }
                b.lo -= btVector3(reach, reach, reach);
                b.hi += btVector3(reach, reach, reach);
                b.proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
                b.fits = GameBroadphase::fits(*b.proxy, b.lo, b.hi);
                // A moving body this big has gone wrong: Bullet takes it out of the simulation.
                b.broken = !o->isStaticObject() && (b.hi - b.lo).length2() >= btScalar(1e12);
            }
        }, share);
        // Most objects are fixed or asleep: the filing walks only those that moved, in turn.
        if (share)
            for (int i = 0; i < n; ++i)
                if (bounds_[static_cast<std::size_t>(i)].wanted) moved_.push_back(i);
        // Filing touches each proxy, its leaf and its neighbours in the broadphase's lists, all
        // far apart in memory: they are asked for a few bodies ahead.
        constexpr std::size_t kAhead = 4;
        const std::size_t m = moved_.size();
        auto at = [this](std::size_t k) -> const Bounds& { return bounds_[static_cast<std::size_t>(moved_[k])]; };
        auto ask = [&](std::size_t k) {
            if (k >= m) return;
            const btDbvtProxy* p = at(k).proxy;
            __builtin_prefetch(p->leaf);
            __builtin_prefetch(p->links[0]);
            __builtin_prefetch(p->links[1]);
        };
        for (std::size_t k = 0; k < 2 * kAhead && k < m; ++k) __builtin_prefetch(at(k).proxy);
        for (std::size_t k = 0; k < kAhead; ++k) ask(k);
        for (std::size_t k = 0; k < m; ++k) {
            if (k + 2 * kAhead < m) __builtin_prefetch(at(k + 2 * kAhead).proxy);
            ask(k + kAhead);
            const Bounds& b = at(k);
            if (b.broken) {
                m_collisionObjects[moved_[k]]->setActivationState(DISABLE_SIMULATION);
                continue;
            }
            tree->file(b.proxy, b.lo, b.hi, b.fits, m_dispatcher1);
        }
    }

protected:
    // Bullet's per-body passes, each body on its own, so a body's passes in turn give what all
    // bodies' passes in turn give. A step starts with the kinematic state, gravity, the move
    // ahead and the sweep check, and ends with the move, the sleep count and clearing the
    // forces: each of the two goes over the bodies once, in one share-out, and every thread
    // keeps meeting the same bodies. (Actions or a tick callback, which we never use, would come
    // between the last three: then they go one by one.)
    void saveKinematicState(btScalar dt) override {
        kinematicStep_ = dt;
        kinematicDue_ = true;
    }
    void predictUnconstraintMotion(btScalar dt) override {
        const int n = m_nonStaticRigidBodies.size();
        if (n == 0) return void(kinematicDue_ = gravityDue_ = false);
        const bool kinematic = kinematicDue_, gravity = gravityDue_;
        const btScalar kinematicStep = kinematicStep_;
        kinematicDue_ = gravityDue_ = false;
        swept_.assign(static_cast<std::size_t>((n + kBodiesPerRun - 1) / kBodiesPerRun), 0);
        btRigidBody** all = &m_nonStaticRigidBodies[0];
        eachBodyRun([&](btRigidBody** bodies, int count) {
            bool any = false;
            for (int i = 0; i < count; ++i) {
                btRigidBody* body = bodies[i];
                if (kinematic && body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING)
                    body->saveKinematicState(kinematicStep);
                if (gravity && body->isActive()) body->applyGravity();
                if (!body->isStaticOrKinematicObject()) {
                    body->applyDamping(dt);
                    body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
                }
                body->setHitFraction(1);
                any = any || body->getCcdSquareMotionThreshold() != 0;
            }
            swept_[static_cast<std::size_t>((bodies - all) / kBodiesPerRun)] = any;
        });
    }

    // Bullet predicts every body's move here only to find the few fast enough for a sweep (the
    // pass before noted which runs hold one); those go in turn, in body order.
    void createPredictiveContacts(btScalar dt) override {
        releasePredictiveContacts();
        const int n = m_nonStaticRigidBodies.size();
        btRigidBody** all = n > 0 ? &m_nonStaticRigidBodies[0] : nullptr;
        for (int i = 0; i < n; ++i)
            if (swept_[static_cast<std::size_t>(i / kBodiesPerRun)] && all[i]->getCcdSquareMotionThreshold() != 0)
                createPredictiveContactsInternal(all + i, 1, dt);
    }

    void integrateTransforms(btScalar dt) override {
        if (m_applySpeculativeContactRestitution) return btDiscreteDynamicsWorld::integrateTransforms(dt);
        const bool rest = m_actions.size() == 0 && m_internalTickCallback == nullptr;
        const int all = m_nonStaticRigidBodies.size();
        stated_.assign(static_cast<std::size_t>((all + kBodiesPerRun - 1) / kBodiesPerRun), 0);
        btRigidBody** first = all > 0 ? &m_nonStaticRigidBodies[0] : nullptr;
        eachBodyRun([&](btRigidBody** bodies, int n) {
            integrateTransformsInternal(bodies, n, dt);
            if (!rest) return;
            bool stated = false;
            for (int i = 0; i < n; ++i) {
                updateSleepCount(bodies[i], dt);
                stated = stated || bodies[i]->getMotionState() != nullptr;
                bodies[i]->clearForces();
            }
            stated_[static_cast<std::size_t>((bodies - first) / kBodiesPerRun)] = stated;
        });
        restDone_ = rest;
    }

    void updateActivationState(btScalar dt) override {
        if (restDone_) return;
        eachBodyRun([dt](btRigidBody** bodies, int n) {
            for (int i = 0; i < n; ++i) updateSleepCount(bodies[i], dt);
        });
    }

    // Bullet's own sleep count of one body.
    static void updateSleepCount(btRigidBody* body, btScalar dt) {
        body->updateDeactivation(dt);
        if (!body->wantsSleeping()) {
            if (body->getActivationState() != DISABLE_DEACTIVATION) body->setActivationState(ACTIVE_TAG);
            return;
        }
        if (body->isStaticOrKinematicObject()) return body->setActivationState(ISLAND_SLEEPING);
        if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
        if (body->getActivationState() == ISLAND_SLEEPING) {
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
        }
    }

public:
    void applyGravity() override { gravityDue_ = true; }

    void clearForces() override {
        if (restDone_) return void(restDone_ = false);
        eachBodyRun([](btRigidBody** bodies, int n) {
            for (int i = 0; i < n; ++i) bodies[i]->clearForces();
        });
    }

    // Our bodies have no motion state: the walk of every body for them is saved. (Bullet would
    // have cleared the forces only after it; nothing there reads them.)
    void synchronizeMotionStates() override {
        if (m_synchronizeAllMotionStates || !restDone_ || std::any_of(stated_.begin(), stated_.end(), [](char c) { return c; }))
            btDiscreteDynamicsWorld::synchronizeMotionStates();
    }

protected:

public:
    void solveConstraints(btContactSolverInfo& info) override {
        if (m_constraints.size() > 0) return btDiscreteDynamicsWorld::solveConstraints(info);
        gather();
        btConstraintSolver* base = m_constraintSolver;
        const int tasks = static_cast<int>(used_) + (kinematic_.bodies.empty() ? 0 : 1);
        // A few touching bodies (a hero on the ground) solve faster than the helpers wake.
        constexpr std::size_t kBodiesToShare = 64;
        std::size_t bodies = kinematic_.bodies.size();
        for (std::size_t b = 0; b < used_; ++b) bodies += batches_[b].bodies.size();
        threads_.run(tasks, [&](int b, int thread) {
            Batch& batch = static_cast<std::size_t>(b) < used_ ? batches_[static_cast<std::size_t>(b)] : kinematic_;
            btConstraintSolver* solver = thread == 0 ? base : solvers_[static_cast<std::size_t>(thread - 1)].get();
            solver->solveGroup(batch.bodies.data(), static_cast<int>(batch.bodies.size()),
                               batch.manifolds.empty() ? nullptr : batch.manifolds.data(),
                               static_cast<int>(batch.manifolds.size()), nullptr, 0, info, m_debugDrawer, m_dispatcher1);
        }, bodies >= kBodiesToShare);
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
        used_ = 0;
        kinematic_.clear();
        btCollisionObjectArray& objects = getCollisionObjectArray();
        // Each moving body's tag is its island, numbered below the union's size. Bodies and
        // manifolds are put in island order by counting, in their own order within an island,
        // where Bullet would sort both lists every step.
        const auto islands = static_cast<std::size_t>(m_islandManager->getUnionFind().getNumElements());
        auto bucket = [this, islands](auto& items, auto& sorted, std::vector<int>& start, auto islandOf) {
            start.assign(islands + 1, 0);
            for (auto* x : items) ++start[static_cast<std::size_t>(islandOf(x)) + 1];
            for (std::size_t k = 0; k < islands; ++k) start[k + 1] += start[k];
            sorted.resize(items.size());
            fill_.assign(start.begin(), start.end() - 1);
            for (auto* x : items) sorted[static_cast<std::size_t>(fill_[static_cast<std::size_t>(islandOf(x))]++)] = x;
        };
        moving_.clear();
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getIslandTag() >= 0) moving_.push_back(objects[i]);
        bucket(moving_, members_, bodyStart_, [](btCollisionObject* o) { return o->getIslandTag(); });

        // Bullet's rule: an island falls asleep when none of its bodies is awake on its own
        // account; otherwise its sleepy bodies start their count again.
        for (std::size_t r = 0; r < islands; ++r) {
            auto from = members_.begin() + bodyStart_[r], to = members_.begin() + bodyStart_[r + 1];
            const bool asleep = std::none_of(from, to, [](const btCollisionObject* o) {
                return o->getActivationState() == ACTIVE_TAG || o->getActivationState() == DISABLE_DEACTIVATION;
            });
            for (auto it = from; it != to; ++it)
                if (asleep) {
                    (*it)->setActivationState(ISLAND_SLEEPING);
                } else if ((*it)->getActivationState() == ISLAND_SLEEPING) {
                    (*it)->setActivationState(WANTS_DEACTIVATION);
                    (*it)->setDeactivationTime(0);
                }
        }

        // A kinematic body wakes what it touches. A manifold without contacts solves nothing,
        // and may name a body of another island (bounds overlap, yet the two do not touch): the
        // solver would take that body in as well, give it its gravity a second time and race
        // the thread solving its own island.
        btDispatcher* dispatcher = getDispatcher();
        solid_.clear();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            auto* a = const_cast<btCollisionObject*>(m->getBody0());
            auto* b = const_cast<btCollisionObject*>(m->getBody1());
            if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
            if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
            if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
            if (m->getNumContacts() > 0 && (a->getIslandTag() >= 0 || b->getIslandTag() >= 0) && dispatcher->needsResponse(a, b))
                solid_.push_back(m);
        }
        bucket(solid_, manifolds_, manifoldStart_, [](btPersistentManifold* m) {
            return m->getBody0()->getIslandTag() >= 0 ? m->getBody0()->getIslandTag() : m->getBody1()->getIslandTag();
        });

        // Awake islands in batches as Bullet's own solve makes them: islands in turn until a
        // batch holds more contact manifolds than the solver's minimum.
        bool full = true;  // the last batch takes no more
        for (std::size_t r = 0; r < islands; ++r) {
            auto from = members_.begin() + bodyStart_[r], to = members_.begin() + bodyStart_[r + 1];
            if (std::none_of(from, to, [](const btCollisionObject* o) { return o->isActive(); })) continue;
            auto mFrom = manifolds_.begin() + manifoldStart_[r], mTo = manifolds_.begin() + manifoldStart_[r + 1];
            const bool kinematic = std::any_of(mFrom, mTo, [](const btPersistentManifold* m) {
                return m->getBody0()->isKinematicObject() || m->getBody1()->isKinematicObject();
            });
            if (!kinematic && full) {
                if (batches_.size() == used_) batches_.emplace_back();
                batches_[used_++].clear();
                full = false;
            }
            Batch& into = kinematic ? kinematic_ : batches_[used_ - 1];
            into.bodies.insert(into.bodies.end(), from, to);
            into.manifolds.insert(into.manifolds.end(), mFrom, mTo);
            if (!kinematic) full = static_cast<int>(into.manifolds.size()) > getSolverInfo().m_minimumSolverBatchSize;
        }
    }

    static constexpr int kBodiesPerRun = 256;
    template <class F>
    void eachBodyRun(F&& f) {
        const int n = m_nonStaticRigidBodies.size();
        if (n == 0) return;
        btRigidBody** bodies = &m_nonStaticRigidBodies[0];
        threads_.run((n + kBodiesPerRun - 1) / kBodiesPerRun, [&](int r, int) {
            const int from = r * kBodiesPerRun;
            f(bodies + from, std::min(n, from + kBodiesPerRun) - from);
        });
    }

    struct Bounds {
        btVector3 lo, hi;
        btDbvtProxy* proxy;
        bool wanted, fits, broken;
    };
    StepThreads& threads_;
    btScalar kinematicStep_ = 0;
    bool kinematicDue_ = false, gravityDue_ = false;  // put off to the move-ahead pass
    bool restDone_ = false;  // the move's pass did the sleep count and cleared the forces
    std::vector<char> stated_;  // by run of bodies: one of them has a motion state
    std::vector<Bounds> bounds_;  // by object, this step's
    std::vector<int> moved_;      // the objects whose bounds this step files, in order
    std::vector<char> swept_;     // by run of bodies: one of them has a sweep threshold
    std::vector<std::unique_ptr<btSequentialImpulseConstraintSolver>> solvers_;  // one per helper thread
    std::vector<Batch> batches_;  // the first `used_` are this step's
    std::size_t used_ = 0;
    Batch kinematic_;  // every island touching a kinematic body
    // The islands of this step, by number: where each one's bodies and manifolds start.
    std::vector<btCollisionObject*> moving_, members_;
    std::vector<btPersistentManifold*> solid_, manifolds_;
    std::vector<int> bodyStart_, manifoldStart_, fill_;
};

}  // namespace

namespace {
// One algorithm for a pair of shapes in both orders; the parts live as long as the world.
template <class Algorithm>
void registerBothOrders(btCollisionDispatcher& dispatcher, BulletParts& keep, int first, int second) {
    auto straight = std::make_unique<typename Algorithm::CreateFunc>();
    auto swapped = std::make_unique<typename Algorithm::CreateFunc>();
    swapped->m_swapped = true;
    dispatcher.registerCollisionCreateFunc(first, second, straight.get());
    dispatcher.registerCollisionCreateFunc(second, first, swapped.get());
    keep.pairAlgorithms.push_back(std::move(straight));
    keep.pairAlgorithms.push_back(std::move(swapped));
}
}  // namespace

void useSpecialisedPairs(btCollisionDispatcher& dispatcher, BulletParts& keep) {
    registerBothOrders<btSphereBoxCollisionAlgorithm>(dispatcher, keep, SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    registerBothOrders<CapsuleBoxAlgorithm>(dispatcher, keep, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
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
    auto broadphase = std::make_unique<GameBroadphase>(*p->threads);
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
