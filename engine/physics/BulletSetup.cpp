#include "engine/physics/BulletSetup.h"

#include <btBulletDynamicsCommon.h>

namespace gold {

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
    p->broadphase = std::move(broadphase);
    p->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    p->world = std::make_unique<btDiscreteDynamicsWorld>(p->dispatcher.get(), p->broadphase.get(), p->solver.get(),
                                                          p->configuration.get());
    p->world->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
    // Static colliders only move when their object is moved, and then we refresh their bounds
    // ourselves; refreshing every static box every step costs more than the rest of our work.
    p->world->setForceUpdateAllAabbs(false);
    return p;
}

}  // namespace gold
