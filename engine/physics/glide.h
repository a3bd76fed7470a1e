#pragma once

class btRigidBody;

namespace engine::physics_detail {

// Bullet's step for a dynamic body that touches nothing, done the same way on the same numbers
// (the step's own functions where Bullet has them), so that the body moves bit for bit as it
// would in Bullet's world: damping, the solver's (empty) velocity update, the move, and falling
// asleep after a while below the sleeping speeds.
void Glide(btRigidBody& body, float dt);

}  // namespace engine::physics_detail
