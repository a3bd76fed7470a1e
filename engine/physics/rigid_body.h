#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/glide.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// Axes a rigid body may not move along or turn about (world axes).
enum class RigidBodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
// True when every axis of `flags` is frozen in `set`.
constexpr bool HasAll(RigidBodyConstraints set, RigidBodyConstraints flags) {
    return (set & flags) == flags;
}

// Makes its object a simulated body. Dynamic bodies are moved by the simulation and write their
// pose back to the transform after every step; kinematic bodies follow their transform. The
// body's shape is made of the solid colliders on its object and on children that have no body
// of their own; its centre of mass is the object's origin.
//
// A body is in the simulation while it is active and enabled. Every setting takes effect at
// once, also while the body is out of the simulation (a pooled object keeps its settings).
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass_; }
    // Must be positive; anything else is refused with an error line.
    void SetMass(float mass);
    // Fraction of the velocity lost per second, 0 to 1 (higher values count as 1).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Contact material of the body's solid colliders (0 or more; anything else is ignored).
    // Friction resists sliding; rolling friction resists rolling, and spinning friction turning
    // about the contact normal, both in proportion to how hard the body presses on what it
    // touches. A ball needs the last two to stop, as friction alone never stops it rolling or
    // spinning in place. A contact combines both sides' friction by product, and one side's
    // rolling or spinning friction with the other side's friction (static colliders have a
    // friction of 0.5 and no rolling or spinning friction).
    float Friction() const { return friction_; }
    void SetFriction(float friction);
    float RollingFriction() const { return rollingFriction_; }
    void SetRollingFriction(float friction);
    float SpinningFriction() const { return spinningFriction_; }
    void SetSpinningFriction(float friction);

    // A body slower than both thresholds (units and radians per second) for kSleepDelay falls
    // asleep, together with everything it touches once they are all that slow. A sleeping body
    // costs nothing in a step and wakes when something moving touches it or code moves it.
    static constexpr float kSleepDelay = 0.3f;
    float SleepLinearThreshold() const { return sleepLinear_; }
    float SleepAngularThreshold() const { return sleepAngular_; }
    void SetSleepThresholds(float linear, float angular);

    Vec3 Velocity() const;
    // Frozen axes keep a zero velocity. Setting a non-zero velocity wakes the body.
    void SetVelocity(const Vec3& velocity);
    // Radians per second about world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);

    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    RigidBodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidBodyConstraints constraints);
    // All three rotation axes at once; the position constraints stay as they are.
    void FreezeRotation(bool freeze);

    // The body reaches `position` (world) during the next step; its transform follows.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Registered with its scene's world: active, enabled, and the scene has a PhysicsWorld.
    bool IsSimulated() const { return world_ != nullptr; }

protected:
    void OnActivate() final;
    void OnDeactivate() final;

private:
    friend class PhysicsWorld;
    friend class Collider;

    // Added to its world's simulation (possibly parked, see below).
    bool InSimulation() const;
    void ApplyMassProperties();
    void ApplyGravity();
    void ApplyFactors();
    void MaskFrozenVelocity();
    // A parked kinematic body's velocity follows from how far the last step moved it. Most are
    // never asked, so it is worked out when first read or replaced, not in every step.
    bool Riding() const { return parked_ && kinematic_; }
    void KeepKinematicMove(float dt);
    void SettleKinematicVelocity() const;
    // A parked body's motion or poses into Bullet's body, for when it goes to Bullet.
    void StoreParkedMotion();

    // A dynamic body without solid colliders that neither falls nor turns glides: the world's
    // step moves it, not Bullet's, and its motion lives in motion_ instead of Bullet's body.
    bool Gliding() const { return parked_ && !kinematic_; }
    physics_detail::GlideSettings SettingsForGlide() const;
    // Keeps Bullet's body up to date for the length of a change that reads or writes it.
    class BulletAccess;
    void MaskGlideVelocity();

    // What the world's passes over its bodies read in every step, side by side: on a big board
    // each further line read is a miss. A gliding or riding body's step reads nothing else of it.
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool awake_ = false;  // awake when the step began, then: written back by it
    bool solid_ = false;  // has solid colliders: pairs with others in the simulation
    // Without solid colliders it can touch nothing, so it stays out of Bullet's world: kinematic,
    // it rides (the step only keeps its poses, for its velocity); dynamic (only when it neither
    // falls nor turns), it glides.
    bool parked_ = false;
    bool basisValid_ = false;
    mutable bool kinematicPending_ = false;  // its velocity is still to be worked out
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    std::uint32_t listSlot_ = 0;  // in the world's list of bodies
    std::uint64_t syncedStamp_ = 0;
    float drag_ = 0.0f;
    float sleepLinear_ = 0.1f;
    float sleepAngular_ = 0.1f;
    float kinematicDt_ = 0.0f;
    // What a parked body's step keeps, which Bullet's body has only once it goes to Bullet: a
    // gliding body's motion or a riding body's poses. Which one is live follows the body's kind
    // while it is parked; it is set whenever a body is parked.
    union ParkedMotion {
        ParkedMotion() : glider() {}
        physics_detail::Glider glider;
        physics_detail::RiderPoses rider;
    } motion_;
    // For a kinematic body, the rotation whose matrix its simulation pose holds (see
    // basisValid_): nothing but its transform turns it, so a move that keeps the rotation keeps
    // the matrix.
    Quat basisRotation_ = QuatIdentity();

    // The shape comes before the body that points at it, so that it outlives the body.
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    int syncedLayer_ = -1;
    PhysicsWorld* world_ = nullptr;  // set while registered; the world outlives the scene's objects
    std::vector<Collider*> colliders_;  // attached colliders, solid ones in `compound_`
    float mass_ = 1.0f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.5f;
    float rollingFriction_ = 0.0f;
    float spinningFriction_ = 0.0f;
};

// While the body glides, Bullet's body is stale: a change that reads or writes it brings it up
// to date first and reads the motion back after.
class RigidBody::BulletAccess {
public:
    explicit BulletAccess(RigidBody& body) : body_(body), gliding_(body.Gliding()) {
        if (gliding_) body_.motion_.glider.Store(*body_.body_);
    }
    ~BulletAccess() {
        if (gliding_) body_.motion_.glider = physics_detail::Glider::Of(*body_.body_);
    }
    BulletAccess(const BulletAccess&) = delete;
    BulletAccess& operator=(const BulletAccess&) = delete;

    btRigidBody& operator*() const { return *body_.body_; }
    btRigidBody* operator->() const { return body_.body_.get(); }

private:
    RigidBody& body_;
    bool gliding_;
};

}  // namespace engine
