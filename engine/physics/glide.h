#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <type_traits>

class btRigidBody;

namespace engine::physics_detail {

// The damping factor (1 - damping) ^ dt, worked out once for the damping and step that most
// bodies share: the same inputs give the same bits, so a remembered factor is the one Bullet
// would compute.
class DampingFactor {
public:
    float Of(float damping, float dt);

private:
    float damping_ = -1.0f;
    float dt_ = 0.0f;
    float factor_ = 1.0f;
};

// The motion of a dynamic body that touches nothing and never turns (its rotation frozen) and
// does not fall, such as a carrier: all that its step reads and writes. It is kept on the body
// while the body glides, so that a step over many of them does not read Bullet's much larger
// bodies; Bullet's body is brought up to date (Store) when it is handed back or something else
// needs it, and read back (Of) after.
//
// Its angular velocity is zero throughout (the rotation is frozen), so only whether the step has
// made it a plain zero is kept.
struct Glider {
    Vec3 origin{0.0f};
    Vec3 velocity{0.0f};
    float deactivationTime = 0.0f;
    std::int32_t activationState = 1;  // Bullet's ACTIVE_TAG
    bool angularCleared = false;

    static Glider Of(const btRigidBody& body);
    void Store(btRigidBody& body) const;

    // As btCollisionObject's functions of the same names.
    bool IsActive() const;
    void SetActivationState(std::int32_t state);
    void Activate();
};

// The poses of a kinematic body that touches nothing, such as an ingredient riding its carrier,
// kept on the body while it is outside Bullet's world: where code put it last, where the last
// step found it, and where the step before found it. Its velocity is worked out from the last two
// (as Bullet's kinematic step does, and only when read). Each pose is a position and the rotation
// whose matrix is the pose's basis, so Bullet's pose is built again to the same bits.
struct RiderPoses {
    Vec3 position{0.0f};
    Vec3 lastPosition{0.0f};
    Vec3 fromPosition{0.0f};
    Quat rotation = QuatIdentity();
    Quat lastRotation = QuatIdentity();
    Quat fromRotation = QuatIdentity();

    // Where it is, for all three.
    static RiderPoses At(const Vec3& at, const Quat& turned);
    // What the step keeps of the move: the pose it found becomes the last one.
    void Step();
    // Bullet's body gets its pose and the pose of the last step (its interpolation pose).
    void Store(btRigidBody& body) const;
    // As btRigidBody::saveKinematicState works it out from the last two steps' poses.
    void Velocity(float dt, Vec3& linear, Vec3& angular) const;
};

// A body keeps one or the other in a union: assigning one makes it the live one.
static_assert(std::is_trivially_copyable_v<Glider> && std::is_trivially_copyable_v<RiderPoses>);

// What a gliding body's step needs besides its motion.
struct GlideSettings {
    float damping;  // as Bullet keeps it: 0 to 1
    float sleepLinear;
    float sleepAngular;
};

// Bullet's step for such a body, done the same way on the same numbers, so that the body moves
// bit for bit as it would in Bullet's world: damping, the solver's (empty) velocity update, the
// move, and falling asleep after a while below the sleeping speeds. Without angular velocity the
// move leaves the body's rotation as it is (Bullet would pass it through a quaternion and back,
// changing its last bits), and its world inertia is not worked out again: HandOver brings it up
// to date when the body goes to Bullet.
void Glide(Glider& glider, const GlideSettings& settings, float dt, DampingFactor& damping);
void HandOver(btRigidBody& body);

}  // namespace engine::physics_detail
