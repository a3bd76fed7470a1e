#include "engine/physics/rigid_body.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool ValidMaterial(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

// Bullet's memory and its sleep delay (two seconds unless told otherwise) are set for the whole
// process, before main: this file is part of every program that simulates.
[[maybe_unused]] const bool kBulletSet =
    (gDeactivationTime = RigidBody::kSleepDelay, InstallBulletMemory());

// 1 along each of the three axes that `constraints` leaves free, 0 along those it freezes.
btVector3 FreeAxes(RigidBodyConstraints constraints, RigidBodyConstraints x, RigidBodyConstraints y,
                   RigidBodyConstraints z) {
    auto free = [constraints](RigidBodyConstraints axis) {
        return HasAll(constraints, axis) ? btScalar(0) : btScalar(1);
    };
    return btVector3(free(x), free(y), free(z));
}

btVector3 LinearFactor(RigidBodyConstraints constraints) {
    using C = RigidBodyConstraints;
    return FreeAxes(constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}
}  // namespace

GlideSettings RigidBody::SettingsForGlide() const {
    // Bullet keeps the damping clamped to 1, the drag is kept as set.
    return {std::min(drag_, 1.0f), sleepLinear_, sleepAngular_};
}

// Frozen axes of a gliding body keep a zero velocity, as MaskFrozenVelocity does for the others;
// its angular velocity is zero already.
void RigidBody::MaskGlideVelocity() {
    motion_.glider.velocity = FromBt(ToBt(motion_.glider.velocity) * LinearFactor(constraints_));
}

// Room for one solid collider from the start: an ingredient's first landing in a tank, which
// adds its solid sphere, then takes no memory.
RigidBody::RigidBody() : compound_(std::make_unique<btCompoundShape>(false, 1)) {
    // No motion state is given, so poses are exchanged with the Bullet body directly. The zero
    // inertia is only a placeholder until ApplyMassProperties runs at the end of the constructor.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(),
                                                  btVector3(0, 0, 0));
    info.m_linearDamping = drag_;
    info.m_angularDamping = angularDrag_;
    info.m_linearSleepingThreshold = sleepLinear_;
    info.m_angularSleepingThreshold = sleepAngular_;
    info.m_friction = friction_;
    info.m_rollingFriction = rollingFriction_;
    info.m_spinningFriction = spinningFriction_;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(kTagBody);
    colliders_.reserve(4);  // joining and leaving the world never allocates for the usual few
    // The compound is still empty here, so the default mass of 1 gives an inertia of 1/6 about
    // each axis.
    ApplyMassProperties();
}

RigidBody::~RigidBody() {
    // Must happen in the destructor's body, while body_ and compound_ still exist; members are
    // destroyed only after it.
    if (world_ != nullptr) world_->Unregister(*this);
}

void RigidBody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // infinity needs the second test.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        log::Error("RigidBody on '{}': mass must be a positive number, got {}; keeping {}",
                   Object().Name(), mass, mass_);
        return;
    }
    mass_ = mass;
    ApplyMassProperties();
}

void RigidBody::SetDrag(float drag) {
    if (!std::isfinite(drag)) return;
    drag_ = std::max(drag, 0.0f);
    // Bullet sets both dampings in one call, so the angular one is passed again unchanged.
    body_->setDamping(drag_, angularDrag_);
}

void RigidBody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag)) return;
    angularDrag_ = std::max(drag, 0.0f);
    body_->setDamping(drag_, angularDrag_);
}

void RigidBody::SetFriction(float friction) {
    if (!ValidMaterial(friction)) return;
    friction_ = friction;
    body_->setFriction(friction_);
}

void RigidBody::SetRollingFriction(float friction) {
    if (!ValidMaterial(friction)) return;
    rollingFriction_ = friction;
    body_->setRollingFriction(rollingFriction_);
}

void RigidBody::SetSpinningFriction(float friction) {
    if (!ValidMaterial(friction)) return;
    spinningFriction_ = friction;
    body_->setSpinningFriction(spinningFriction_);
}

void RigidBody::SetSleepThresholds(float linear, float angular) {
    if (!ValidMaterial(linear) || !ValidMaterial(angular)) return;
    sleepLinear_ = linear;
    sleepAngular_ = angular;
    body_->setSleepingThresholds(sleepLinear_, sleepAngular_);
}

Vec3 RigidBody::Velocity() const {
    if (Gliding()) return motion_.glider.velocity;
    SettleKinematicVelocity();
    return FromBt(body_->getLinearVelocity());
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    // The angular half of a move still to be worked out stays.
    SettleKinematicVelocity();
    if (!Finite(velocity)) {
        log::Error("RigidBody on '{}': velocity {} is not finite; ignored", Object().Name(),
                   ToString(velocity));
        return;
    }
    if (Gliding()) {
        const btVector3 v = ToBt(velocity) * LinearFactor(constraints_);
        motion_.glider.velocity = FromBt(v);
        if (!v.isZero()) motion_.glider.Activate();
        return;
    }
    body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
    if (!kinematic_ && !body_->getLinearVelocity().isZero()) body_->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
    if (Gliding() && motion_.glider.angularCleared) return Vec3(0.0f);
    SettleKinematicVelocity();
    return FromBt(body_->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    SettleKinematicVelocity();
    if (!Finite(velocity)) {
        log::Error("RigidBody on '{}': angular velocity {} is not finite; ignored", Object().Name(),
                   ToString(velocity));
        return;
    }
    BulletAccess rb(*this);
    rb->setAngularVelocity(ToBt(velocity) * rb->getAngularFactor());
    if (!kinematic_ && !rb->getAngularVelocity().isZero()) rb->activate(true);
}

bool RigidBody::InSimulation() const {
    // A parked body has no broadphase proxy, yet its world still steps it, so both cases count.
    return parked_ || body_->getBroadphaseHandle() != nullptr;
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    const bool simulated = InSimulation();
    if (!simulated) {
        kinematic_ = kinematic;
        ApplyMassProperties();
        return;
    }
    // Bullet sorts bodies by kind when they enter the world: take it out and put it back.
    world_->RemoveBodyFromSimulation(*this);
    // Changed only between removal and return, so that each of the two calls sees a flag that
    // agrees with the body's Bullet state.
    kinematic_ = kinematic;
    ApplyMassProperties();
    world_->AddBodyToSimulation(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    ApplyGravity();
    if (useGravity_ && !kinematic_ && world_ != nullptr) BulletAccess(*this)->activate(true);
    if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
    constraints_ = constraints;
    ApplyFactors();
    if (world_ != nullptr) world_->BodySettingsChanged(*this);
}

void RigidBody::FreezeRotation(bool freeze) {
    const auto rotation = RigidBodyConstraints::FreezeRotation;
    // Clears all three rotation bits, then sets them if asked. From FreezePositionY |
    // FreezeRotationX (4 + 16 = 20), keep is 4; freezing gives 4 + 112 = 116, and unfreezing gives
    // 4, which also drops the single X lock.
    const auto keep = static_cast<RigidBodyConstraints>(static_cast<std::uint32_t>(constraints_) &
                                                        ~static_cast<std::uint32_t>(rotation));
    SetConstraints(freeze ? keep | rotation : keep);
}

void RigidBody::MovePosition(const Vec3& position) {
    if (!Finite(position)) return;
    // Only records the target; the pose is untouched until a step. A second call before then
    // replaces the first.
    pendingPosition_ = position;
    if (world_ != nullptr) world_->pendingMoves_ = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
    pendingRotation_ = glm::normalize(rotation);
    if (world_ != nullptr) world_->pendingMoves_ = true;
}

bool RigidBody::IsSleeping() const {
    if (Gliding()) return motion_.glider.activationState == ISLAND_SLEEPING;
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
    if (kinematic_) return;
    BulletAccess rb(*this);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (kinematic_) return;
    BulletAccess(*this)->activate(true);
}

void RigidBody::OnActivate() {
    PhysicsWorld* world = PhysicsWorld::Of(GetScene());
    if (world == nullptr) {
        log::Warning("RigidBody on '{}' is not simulated: its scene has no PhysicsWorld",
                     Object().Name());
        return;
    }
    world->Register(*this);
}

void RigidBody::OnDeactivate() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void RigidBody::ApplyMassProperties() {
    if (kinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        // A zero mass marks the body static; it is kinematic, and Bullet must keep it moving.
        body_->setCollisionFlags(
            (body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
            btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        btVector3 inertia(0, 0, 0);
        // The body may be using a shape other than compound_; that shape then supplies the
        // inertia, even if compound_ is empty.
        btCollisionShape* shape = body_->getCollisionShape();
        if (shape != compound_.get() || compound_->getNumChildShapes() > 0) {
            shape->calculateLocalInertia(mass_, inertia);
        } else {
            // A body without solid colliders turns like a unit cube.
            inertia.setValue(mass_ / 6.0f, mass_ / 6.0f, mass_ / 6.0f);
        }
        // A non-zero mass makes Bullet clear the static flag by itself, so only the kinematic flag
        // is left to remove.
        body_->setMassProps(mass_, inertia);
        body_->setCollisionFlags(body_->getCollisionFlags() &
                                 ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body_->updateInertiaTensor();
    // Has to follow setMassProps, because Bullet stores gravity as a force: at mass 2, an
    // acceleration of -9.81 is kept as -19.62.
    ApplyGravity();
}

void RigidBody::ApplyGravity() {
    const Vec3 g = world_ != nullptr ? world_->Gravity() : Vec3(0.0f, -9.81f, 0.0f);
    if (useGravity_) {
        // Without the disable flag, Bullet's world writes its own gravity into a body when adding
        // it or when the world's gravity changes; the flag is what keeps the zero below.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(ToBt(g));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::ApplyFactors() {
    using C = RigidBodyConstraints;
    body_->setLinearFactor(LinearFactor(constraints_));
    body_->setAngularFactor(
        FreeAxes(constraints_, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
    // A body that cannot turn needs no gyroscopic term.
    int flags = body_->getFlags();
    if (HasAll(constraints_, C::FreezeRotation)) {
        flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    } else {
        flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    }
    body_->setFlags(flags);
    MaskFrozenVelocity();
}

void RigidBody::MaskFrozenVelocity() {
    if (constraints_ == RigidBodyConstraints::None) return;
    if (Gliding()) {
        MaskGlideVelocity();
        return;
    }
    SettleKinematicVelocity();
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

// What btRigidBody::saveKinematicState does, split in two: the poses now, the velocities later,
// from the same poses and so to the same bits.
void RigidBody::KeepKinematicMove(float dt) {
    motion_.rider.Step();
    kinematicDt_ = dt;
    kinematicPending_ = true;
}

void RigidBody::StoreParkedMotion() {
    if (Gliding()) motion_.glider.Store(*body_);
    if (Riding()) {
        motion_.rider.Store(*body_);
        // Its pose's matrix is now that of its last rotation.
        basisRotation_ = motion_.rider.rotation;
        basisValid_ = true;
    }
}

// Const: a read settles what the last step left to work out; the simulation body is not part of
// this object's own state.
void RigidBody::SettleKinematicVelocity() const {
    if (!kinematicPending_) return;
    kinematicPending_ = false;
    Vec3 linear;
    Vec3 angular;
    motion_.rider.Velocity(kinematicDt_, linear, angular);
    body_->setLinearVelocity(ToBt(linear));
    body_->setAngularVelocity(ToBt(angular));
    body_->setInterpolationLinearVelocity(ToBt(linear));
    body_->setInterpolationAngularVelocity(ToBt(angular));
}

}  // namespace engine
