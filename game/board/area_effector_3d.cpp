/*
 * Drives carriers along a belt through the physics trigger callbacks. Entering the trigger puts
 * the belt on the carrier's block path, and every further trigger step acts only if this belt is
 * still the carrier's current block, so of several overlapping belts one sets the velocity. A
 * carrier off the centre line is first moved purely sideways; once within tolerance it is put on
 * the line and pushed along the direction. Bins share the free functions for entering, lookup and
 * centring speed.
 */
#include "game/board/area_effector_3d.h"

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_filter.h"
#include "game/board/attachment.h"
#include "game/board/spawning_manager.h"
#include "game/flow/block_setting.h"
#include "game/flow/level_data.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

// A block already on the carrier's path is not appended again, so touching an earlier belt a
// second time does not make it current. Colliders without an Attachment are ignored, and a carrier
// without a body is still registered.
void RegisterCarrier(LevelBlock& block, engine::Collider& other) {
    Attachment* carrier = other.Object().GetComponent<Attachment>();
    if (carrier == nullptr) return;
    carrier->SetLevelBlock(&block);
    if (engine::RigidBody* body = other.AttachedRigidBody()) {
        body->SetConstraints(engine::RigidBodyConstraints::FreezePositionY |
                             engine::RigidBodyConstraints::FreezeRotation);
    }
}

// Returns both pointers or neither, so callers need to test only the carrier.
std::pair<Attachment*, engine::RigidBody*> DrivenCarrier(const LevelBlock& block, engine::Collider& other) {
    engine::RigidBody* body = other.AttachedRigidBody();
    if (body == nullptr) return {nullptr, nullptr};
    Attachment* carrier = other.Object().GetComponent<Attachment>();
    if (carrier == nullptr || !carrier->IsOnBlock(block)) return {nullptr, nullptr};
    return {carrier, body};
}

float CentringSpeed(float speed, float offset, float step) {
    // At start-burst speeds a full-speed step is far wider than the centring tolerance: carriers
    // would swing across the centre, queue there and, once the belts slow, settle onto the same
    // point in a stack.
    if (!(step > 0.0f)) return speed;
    // With speed 5 and a step of 0.02, an offset of 0.05 gives min(5, 2.5) = 2.5, which lands on
    // the centre in one step; an offset of 0.2 gives min(5, 10) and keeps the full 5.
    return std::min(speed, std::fabs(offset) / step);
}

Vec3 AreaEffector3D::PushVector(Direction d) {
    switch (d) {
        case Direction::Up: return {0.0f, 0.0f, 1.0f};
        case Direction::Right: return {1.0f, 0.0f, 0.0f};
        case Direction::Down: return {0.0f, 0.0f, -1.0f};
        case Direction::Left: return {-1.0f, 0.0f, 0.0f};
    }
    // A value outside the four cases pushes like Down.
    return {0.0f, 0.0f, -1.0f};
}

// The first character is skipped, the second is the direction and an optional third is the model
// digit: "?R2" sets Right and turn 2, "?R" sets Right and the straight model. With fewer than two
// characters both stay as they were.
void AreaEffector3D::Initialize(const std::string& parameters) {
    if (parameters.size() <= 1) return;
    SetDirection(parameters[1]);
    SetModel(parameters.size() > 2 ? parameters[2] - '0' : 0);
}

void AreaEffector3D::DespawnSelf() { GetScene().Pool().Despawn(Object()); }

void AreaEffector3D::SetDirection(char c) {
    switch (c) {
        case 'U': direction = Direction::Up; break;
        case 'R': direction = Direction::Right; break;
        case 'D': direction = Direction::Down; break;
        case 'L': direction = Direction::Left; break;
        default: break;
    }
    // Runs for an unknown character too, so the block is turned to match whatever direction it
    // kept.
    GetTransform().SetRotation(engine::AngleAxis(TurnDegrees(direction), engine::vec3::Up));
}

void AreaEffector3D::SetModel(int turn) {
    engine::MeshFilter* holder = meshFilter.Get();
    if (holder == nullptr) return;
    // The holder goes back to no turn and the straight mesh first, so that nothing of an earlier
    // corner setting remains when a belt is initialized again.
    holder->GetTransform().SetLocalRotation(engine::QuatIdentity());
    if (!blockAngles.empty()) holder->SetMesh(blockAngles[0]);
    if (turn == 0) return;
    if (blockAngles.size() > 1) holder->SetMesh(blockAngles[1]);
    if (turn == 2) holder->GetTransform().Rotate(engine::vec3::Up, -90.0f, true);
}

// Without a block setting the speed is zero, which holds the carriers still instead of leaving
// them their old velocity.
float AreaEffector3D::Speed() const {
    return blockSetting != nullptr ? blockSetting->Force() * blockSetting->Acceleration() : 0.0f;
}

void AreaEffector3D::OnTriggerEnter(engine::Collider& other) { RegisterCarrier(*this, other); }

void AreaEffector3D::OnTriggerStay(engine::Collider& other) {
    auto [carrier, body] = DrivenCarrier(*this, other);
    if (carrier == nullptr) return;
    // While centring is under way it has already set the velocity, and the forward push below
    // would overwrite it.
    if (dragToCenter && DragToCenter(carrier->GetTransform(), *body)) return;
    body->SetVelocity(PushVector(direction) * Speed());
}

bool AreaEffector3D::DragToCenter(engine::Transform& carrier, engine::RigidBody& body) const {
    const bool alongZ = direction == Direction::Up || direction == Direction::Down;
    const int axis = alongZ ? 0 : 2;  // the lateral axis: x for Up/Down belts, z for Right/Left
    Vec3 lateral(0.0f);
    lateral[axis] = 1.0f;
    Vec3 position = carrier.Position();
    const Vec3 centre = GetTransform().Position();
    const float d = position[axis] - centre[axis];
    // The tolerance follows the level's throttle: fast starts need a wider catch.
    const SpawningManager* spawning = SpawningManager::Instance();
    const LevelData* level = spawning != nullptr ? spawning->levelData : nullptr;
    const BlockSetting* levelBelts = level != nullptr ? level->GetBlockSetting() : nullptr;
    const float tolerance = levelBelts != nullptr && levelBelts->Acceleration() > 10.0f ? 0.04f : 0.01f;
    if (std::fabs(d) < tolerance) {
        // Most carriers ride centred already: moving them onto where they are would only make
        // the physics take them up again.
        if (d != 0.0f) {
            // Removes the remaining offset exactly, so the next step finds d at zero and does not
            // move the carrier again.
            position[axis] = centre[axis];
            carrier.SetPosition(position);
        }
        return false;
    }
    // d is at least the tolerance in size here, so the division cannot be by zero and yields the
    // sign. An offset of 0.3 gives a pull towards the negative axis, one of -0.3 towards the
    // positive.
    body.SetVelocity(-(d / std::fabs(d)) * lateral *
                     CentringSpeed(Speed(), d, Time().fixedDeltaTime));
    return true;
}

}  // namespace game
