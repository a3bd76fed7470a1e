#pragma once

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

// Bullet's step for a dynamic body that touches nothing and never turns (its rotation frozen),
// done the same way on the same numbers (the step's own functions where Bullet has them), so
// that the body moves bit for bit as it would in Bullet's world: damping, the solver's (empty)
// velocity update, the move, and falling asleep after a while below the sleeping speeds.
// Without angular velocity the move leaves the body's rotation as it is (Bullet would pass it
// through a quaternion and back, changing its last bits), and its world inertia is not worked out
// again: HandOver brings it up to date when the body goes to Bullet.
void Glide(btRigidBody& body, float dt, DampingFactor& damping);
void HandOver(btRigidBody& body);

}  // namespace engine::physics_detail
