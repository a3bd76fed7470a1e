#include "engine/physics/glide.h"

#include "engine/physics/bullet_math.h"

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

Glider Glider::Of(const btRigidBody& rb) {
    Glider g;
    g.origin = FromBt(rb.getWorldTransform().getOrigin());
    g.velocity = FromBt(rb.getLinearVelocity());
    g.deactivationTime = rb.getDeactivationTime();
    g.activationState = rb.getActivationState();
    return g;
}

// A gliding body's interpolation pose is its pose, as Bullet's move leaves it; the velocities
// it keeps for interpolation are only read with motion states, which our bodies do not have.
void Glider::Store(btRigidBody& rb) const {
    btTransform pose = rb.getWorldTransform();
    pose.setOrigin(ToBt(origin));
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setLinearVelocity(ToBt(velocity));
    rb.setInterpolationLinearVelocity(ToBt(velocity));
    if (angularCleared) {
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    rb.setHitFraction(1.0f);
    rb.forceActivationState(activationState);
    rb.setDeactivationTime(deactivationTime);
}

bool Glider::IsActive() const {
    return activationState != FIXED_BASE_MULTI_BODY && activationState != ISLAND_SLEEPING &&
           activationState != DISABLE_SIMULATION;
}

void Glider::SetActivationState(std::int32_t state) {
    if (activationState != DISABLE_DEACTIVATION && activationState != DISABLE_SIMULATION)
        activationState = state;
}

void Glider::Activate() {
    SetActivationState(ACTIVE_TAG);
    deactivationTime = 0.0f;
}

void Glide(Glider& g, const GlideSettings& settings, float dt, DampingFactor& damping) {
    // Bullet's order, on Bullet's vectors: the same operations give the same bits. Gravity and
    // forces add nothing (the body neither falls nor is pushed), and a zero angular velocity
    // stays zero under damping.
    btVector3 v = ToBt(g.velocity) * damping.Of(settings.damping, dt);
    // A body alone is an island of its own: it sleeps once it wants to.
    if (g.activationState != ACTIVE_TAG && g.activationState != DISABLE_DEACTIVATION)
        g.SetActivationState(ISLAND_SLEEPING);
    if (g.activationState != ISLAND_SLEEPING) {
        const btVector3 none(0, 0, 0);
        v = (v + none) + none;
        g.angularCleared = true;
    }
    if (g.IsActive()) {
        btVector3 origin = ToBt(g.origin) + v * dt;
        g.origin = FromBt(origin);
    }
    // As btRigidBody::updateDeactivation, wantsSleeping and the world's island step.
    if (g.activationState != ISLAND_SLEEPING && g.activationState != DISABLE_DEACTIVATION) {
        const btScalar angular2 = 0.0f;
        if (v.length2() < settings.sleepLinear * settings.sleepLinear &&
            angular2 < settings.sleepAngular * settings.sleepAngular) {
            g.deactivationTime += dt;
        } else {
            g.deactivationTime = 0.0f;
            g.SetActivationState(0);
        }
    }
    bool wantsSleeping = false;
    if (g.activationState != DISABLE_DEACTIVATION && !gDisableDeactivation &&
        gDeactivationTime != btScalar(0)) {
        wantsSleeping = g.activationState == ISLAND_SLEEPING ||
                        g.activationState == WANTS_DEACTIVATION ||
                        g.deactivationTime > gDeactivationTime;
    }
    if (wantsSleeping) {
        if (g.activationState == ACTIVE_TAG) g.SetActivationState(WANTS_DEACTIVATION);
        if (g.activationState == ISLAND_SLEEPING) {
            v.setValue(0, 0, 0);
            g.angularCleared = true;
        }
    } else if (g.activationState != DISABLE_DEACTIVATION) {
        g.SetActivationState(ACTIVE_TAG);
    }
    g.velocity = FromBt(v);
}

RiderPoses RiderPoses::At(const Vec3& at, const Quat& turned) {
    RiderPoses p;
    p.position = p.lastPosition = p.fromPosition = at;
    p.rotation = p.lastRotation = p.fromRotation = turned;
    return p;
}

void RiderPoses::Step() {
    fromPosition = lastPosition;
    fromRotation = lastRotation;
    lastPosition = position;
    lastRotation = rotation;
}

void RiderPoses::Store(btRigidBody& rb) const {
    rb.setWorldTransform(ToBt(position, rotation));
    rb.setInterpolationWorldTransform(ToBt(lastPosition, lastRotation));
}

void RiderPoses::Velocity(float dt, Vec3& linear, Vec3& angular) const {
    btVector3 l;
    btVector3 a;
    btTransformUtil::calculateVelocity(ToBt(fromPosition, fromRotation),
                                       ToBt(lastPosition, lastRotation), dt, l, a);
    linear = FromBt(l);
    angular = FromBt(a);
}

void HandOver(btRigidBody& rb) {
    rb.updateInertiaTensor();
}

}  // namespace engine::physics_detail
