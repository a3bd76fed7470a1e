/*
 * Draws a carrier inside the bin's trigger to the centre and throws it there. Entering registers
 * the carrier with the block; each stay event with a driven carrier then either sets a velocity
 * towards the centre or, once both axes are close enough, ends the ride.
 */
#include "game/board/trash_block.h"

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/board/area_effector_3d.h"
#include "game/board/attachment.h"
#include "game/flow/block_setting.h"

#include <cmath>

namespace game {

using engine::Vec3;

void TrashBlock::Initialize(const std::string& parameters) {
    if (parameters.size() > 1) SetDirection(parameters[1]);
}

void TrashBlock::DespawnSelf() { GetScene().Pool().Despawn(Object()); }

void TrashBlock::SetDirection(char c) {
    Direction d = Direction::Down;
    if (c == 'U') d = Direction::Up;
    if (c == 'R') d = Direction::Right;
    if (c == 'L') d = Direction::Left;
    GetTransform().SetRotation(engine::AngleAxis(AreaEffector3D::TurnDegrees(d), engine::vec3::Up));
}

void TrashBlock::OnTriggerEnter(engine::Collider& other) { RegisterCarrier(*this, other); }

void TrashBlock::OnTriggerStay(engine::Collider& other) {
    auto [carrier, body] = DrivenCarrier(*this, other);
    if (carrier == nullptr) return;
    engine::Transform& t = carrier->GetTransform();
    Vec3 p = t.Position();
    const Vec3 centre = GetTransform().Position();
    const float dx = p.x - centre.x;
    const float dz = p.z - centre.z;
    // Only the sign of the distance is kept: 0.4 gives 1, -0.4 gives -1, and anything under 0.01
    // gives 0, which also keeps the division away from zero.
    const float sx = std::fabs(dx) < 0.01f ? 0.0f : dx / std::fabs(dx);
    const float sz = std::fabs(dz) < 0.01f ? 0.0f : dz / std::fabs(dz);
    if (sx == 0.0f && sz == 0.0f) {
        // Snap to the exact centre before the throw; the height stays as it was.
        p.x = centre.x;
        p.z = centre.z;
        t.SetPosition(p);
        carrier->ThrowAttach();
        return;
    }
    // Without a block setting the speed passed on is 0.
    const float speed = blockSetting != nullptr ? blockSetting->Force() * blockSetting->Acceleration() : 0.0f;
    const float step = Time().fixedDeltaTime;
    body->SetVelocity(-(sx * CentringSpeed(speed, dx, step) * engine::vec3::Right +
                        sz * CentringSpeed(speed, dz, step) * engine::vec3::Forward));
}

void EmptyBlock::DespawnSelf() { GetScene().Pool().Despawn(Object()); }

}  // namespace game
