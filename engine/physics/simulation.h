#pragma once

// The Bullet world the physics stage steps, and its contact filter. Only for the physics sources.

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {

// The step without work that no body of ours needs.
class PhysicsWorld::Simulation final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Room in the lists of objects and of moving bodies for this many more of each.
    void ReserveObjects(int more);

protected:
    void updateAabbs() override;

    // No body of ours sweeps ahead (none has a motion threshold for continuous collision), so
    // the predicted motion the base step works out here would only be thrown away.
    void createPredictiveContacts(btScalar) override;

    // As Bullet's, without the bodies lying asleep: their damping leaves a zero velocity as it
    // is, and the pose predicted for them is read only by motion states and continuous
    // collision, which no body of ours has.
    void predictUnconstraintMotion(btScalar timeStep) override;
};

// Bullet's solver with room from the start for the bodies and contacts of full tanks: its
// working lists would otherwise grow in play, each time more bodies touch than ever before.
class PhysicsWorld::Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver();
};

// Skips contact generation for pairs on layers that must not touch.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), world_(world) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    // Room in the list of contact manifolds for this many more.
    void ReserveManifolds(int more) { m_manifoldsPtr.reserve(m_manifoldsPtr.size() + more); }
    // As Bullet's, without calling back for pairs of which neither side is awake: those never
    // need collision.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    const PhysicsWorld& world_;
};

}  // namespace engine
