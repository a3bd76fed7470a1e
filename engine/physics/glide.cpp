#include "engine/physics/glide.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

float DampingFactor::Of(float damping, float dt) {
    if (damping != damping_ || dt != dt_) {
        damping_ = damping;
        dt_ = dt;
        factor_ = btPow(btScalar(1) - damping, dt);
    }
    return factor_;
}

namespace {
// As btRigidBody::applyDamping (the bodies have no additional damping). An angular velocity of
// zero stays what it is, whatever the factor.
void Damp(btRigidBody& rb, float dt, DampingFactor& damping) {
    rb.setLinearVelocity(rb.getLinearVelocity() * damping.Of(rb.getLinearDamping(), dt));
    if (!rb.getAngularVelocity().isZero())
        rb.setAngularVelocity(rb.getAngularVelocity() * btPow(1 - rb.getAngularDamping(), dt));
}

// As btRigidBody::predictIntegratedTransform and proceedToTransform for a body that does not
// turn: the position moves as Bullet moves it, the rotation stays.
void Move(btRigidBody& rb, float dt) {
    btTransform moved = rb.getWorldTransform();
    moved.setOrigin(rb.getWorldTransform().getOrigin() + rb.getLinearVelocity() * dt);
    rb.setInterpolationWorldTransform(moved);
    rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
    rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
    rb.setWorldTransform(moved);
}
}  // namespace

void Glide(btRigidBody& rb, float dt, DampingFactor& damping) {
    if (rb.isActive()) rb.applyGravity();
    Damp(rb, dt, damping);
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
        if (rb.getAngularVelocity().isZero()) {
            Move(rb, dt);
        } else {
            btTransform predicted;
            rb.predictIntegratedTransform(dt, predicted);
            rb.proceedToTransform(predicted);
        }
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

void HandOver(btRigidBody& rb) {
    rb.updateInertiaTensor();
}

}  // namespace engine::physics_detail
