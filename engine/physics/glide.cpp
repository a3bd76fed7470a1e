#include "engine/physics/glide.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

void Glide(btRigidBody& rb, float dt) {
    if (rb.isActive()) rb.applyGravity();
    rb.applyDamping(dt);
    // (Bullet predicts the move here too, for interpolation and continuous collision, neither of
    // which such a body has.)
    // A body alone is an island of its own: it sleeps once it wants to.
    const int state = rb.getActivationState();
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION)
        rb.setActivationState(ISLAND_SLEEPING);
    if (rb.getActivationState() != ISLAND_SLEEPING) {
        const btVector3 none(0, 0, 0);
        const btVector3 push = rb.getTotalForce() * rb.getInvMass() * dt;
        const btVector3 turn = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
        rb.setLinearVelocity((rb.getLinearVelocity() + none) + push);
        rb.setAngularVelocity((rb.getAngularVelocity() + none) + turn);
    }
    rb.setHitFraction(1.0f);
    if (rb.isActive()) {
        btTransform predicted;
        rb.predictIntegratedTransform(dt, predicted);
        rb.proceedToTransform(predicted);
    }
    rb.updateDeactivation(dt);
    if (rb.wantsSleeping()) {
        if (rb.getActivationState() == ACTIVE_TAG) rb.setActivationState(WANTS_DEACTIVATION);
        if (rb.getActivationState() == ISLAND_SLEEPING) {
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setLinearVelocity(btVector3(0, 0, 0));
        }
    } else if (rb.getActivationState() != DISABLE_DEACTIVATION) {
        rb.setActivationState(ACTIVE_TAG);
    }
    rb.clearForces();
}

}  // namespace engine::physics_detail
