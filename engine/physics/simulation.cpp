#include "engine/physics/simulation.h"

#include "engine/core/block_pool.h"
#include "engine/physics/bullet_memory.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {

using physics_detail::BulletMemory;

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

void PhysicsWorld::Simulation::ReserveObjects(int more) {
    m_collisionObjects.reserve(m_collisionObjects.size() + more);
    m_nonStaticRigidBodies.reserve(m_nonStaticRigidBodies.size() + more);
}

void PhysicsWorld::Reserve(const PhysicsRoom& room) {
    const int bodies = static_cast<int>(std::min<std::size_t>(room.solidBodies, 1 << 20));
    // Each body in the simulation has a proxy in the broadphase, a leaf in its tree and the
    // branch above that leaf; its collider's shape may be made only when it joins (a sphere or
    // a box: room for either).
    const auto n = static_cast<std::size_t>(bodies);
    BulletMemory().Reserve({{sizeof(btDbvtProxy), n},
                            {sizeof(btDbvtNode), 2 * n},
                            {sizeof(btSphereShape), n},
                            {sizeof(btBoxShape), n}});
    static_cast<Simulation&>(*world_).ReserveObjects(bodies);
    world_->getSimulationIslandManager()->getUnionFind().allocate(
        world_->getNumCollisionObjects() + bodies);
    // A pair of touching bodies keeps a contact manifold.
    GrowPairCache(kPairsPerBody * bodies);
    dispatcher_->ReserveManifolds(kPairsPerBody * bodies);
    colliders_.reserve(room.colliders);
    colliderKeys_.reserve(room.colliders);
    bodies_.reserve(room.colliders);
    bodyKeys_.reserve(room.colliders);
    for (auto* list : {&overlaps_, &next_}) list->reserve(room.overlaps);
    for (auto* list : {&leaves_, &stepLeaves_}) list->reserve(room.overlaps);
    for (auto* list : {&matched_, &entering_, &byLater_}) list->reserve(room.overlaps);
    events_.reserve(room.overlaps);
    owedObjects_.Reserve(room.overlaps);
    overlapPass_.Reserve(room.colliders, room.solidBodies, room.overlaps);
}

// Bullet's pair cache keeps a hash table beside its array of pairs and grows both only as pairs
// are added, with no way to ask for room (reserving the array alone leaves the table too small
// for it). Pairs of stand-in proxies are added until there is room for `more` pairs, then taken
// out again, newest first so that none is moved: the pairs already there keep their places, and
// the order the contact solver follows.
void PhysicsWorld::GrowPairCache(int more) {
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    if (pairs.capacity() >= pairs.size() + more) return;
    std::vector<btBroadphaseProxy> standIns(static_cast<std::size_t>(more) + 1);
    // Ids from the top down: the broadphase numbers real proxies from one up.
    int id = std::numeric_limits<int>::max();
    for (btBroadphaseProxy& p : standIns) {
        p.m_clientObject = nullptr;
        p.m_collisionFilterGroup = 1;
        p.m_collisionFilterMask = 1;
        p.m_uniqueId = id--;
    }
    for (std::size_t i = 1; i < standIns.size(); ++i)
        cache.addOverlappingPair(&standIns[0], &standIns[i]);
    for (std::size_t i = standIns.size() - 1; i >= 1; --i)
        cache.removeOverlappingPair(&standIns[0], &standIns[i], dispatcher_.get());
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
