#pragma once

// The Bullet world the physics stage steps, and its contact filter. Only for the physics sources.

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {

// The step without work that no body of ours needs.
class PhysicsWorld::Simulation final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void updateAabbs() override;

    // No body of ours sweeps ahead (none has a motion threshold for continuous collision), so
    // the predicted motion the base step works out here would only be thrown away.
    void createPredictiveContacts(btScalar) override;
};

// Skips contact generation for pairs on layers that must not touch.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(configuration), world_(world) {}

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const PhysicsWorld& world_;
};

}  // namespace engine
