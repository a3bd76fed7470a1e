#include "engine/physics/simulation.h"

namespace engine {

void PhysicsWorld::Simulation::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isActive()) continue;
        // A body without solid colliders pairs with nothing: its bounds are never read.
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (proxy != nullptr && proxy->m_collisionFilterMask == 0) continue;
        updateSingleAabb(o);
    }
}

void PhysicsWorld::Simulation::createPredictiveContacts(btScalar) {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

bool PhysicsWorld::Dispatcher::needsCollision(const btCollisionObject* a,
                                              const btCollisionObject* b) {
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    if (!world_.LayersCollideObjects(*a, *b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

}  // namespace engine
