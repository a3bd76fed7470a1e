#include "engine/physics/simulation.h"

namespace engine {

PhysicsWorld::Solver::Solver() {
    constexpr int kBodies = 256;
    constexpr int kContacts = 1024;
    m_tmpSolverBodyPool.reserve(kBodies);
    m_tmpSolverContactConstraintPool.reserve(kContacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
    // Two rolling and one spinning row per contact.
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(3 * kContacts);
    m_orderTmpConstraintPool.reserve(kContacts);
    m_orderFrictionConstraintPool.reserve(kContacts);
}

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

void PhysicsWorld::Simulation::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (!body->isActive() && body->getLinearVelocity().isZero() &&
            body->getAngularVelocity().isZero())
            continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void PhysicsWorld::Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                         const btDispatcherInfo& info,
                                                         btDispatcher*) {
    // The pairs in order, as the pair cache walks them; calling back never removes a pair.
    btBroadphasePairArray& all = pairs->getOverlappingPairArray();
    const btNearCallback callback = getNearCallback();
    for (int i = 0; i < all.size(); ++i) {
        btBroadphasePair& pair = all[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a->isActive() && !b->isActive()) continue;
        callback(pair, *this, info);
    }
}

bool PhysicsWorld::Dispatcher::needsCollision(const btCollisionObject* a,
                                              const btCollisionObject* b) {
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    if (!world_.LayersCollideObjects(*a, *b)) return false;
    return btCollisionDispatcher::needsCollision(a, b);
}

}  // namespace engine
