#pragma once

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "game/board/level_block.h"
#include "game/utilities/direction.h"

#include <vector>

namespace engine {
class MeshFilter;
class RigidBody;
}  // namespace engine

namespace game {

class Attachment;

// A belt: pushes the carriers whose current block it is along its direction, pulling them onto
// its centre line first.
class AreaEffector3D : public LevelBlock {
public:
    bool dragToCenter = true;
    // 0: the straight belt model; 1: the corner model.
    std::vector<const engine::Mesh*> blockAngles;
    // The mesh holder of the belt's visible model (a child object).
    engine::Ref<engine::MeshFilter> meshFilter;

    void Initialize(const std::string& parameters) override;
    void DespawnSelf() override;
    // U, R, D and L set the direction; any other character keeps it. The block is then turned.
    void SetDirection(char c);
    Direction GetDirection() const { return direction; }

    // World push vector and block turn (degrees about y) of a direction.
    static engine::Vec3 PushVector(Direction d);
    static float TurnDegrees(Direction d) { return static_cast<float>(static_cast<int>(d)) * 90.0f - 90.0f; }

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    Direction direction = Direction::Down;

private:
    void SetModel(int turn);
    // Moves the carrier sideways towards the centre line; false once it is on it.
    bool DragToCenter(engine::Transform& carrier, engine::RigidBody& body) const;
    float Speed() const;
};

// Shared by belts and bins: a carrier entering the block takes it onto its path and is held to
// the board plane without turning.
void RegisterCarrier(LevelBlock& block, engine::Collider& other);
// The carrier driven by `block`, with its body, or nulls.
std::pair<Attachment*, engine::RigidBody*> DrivenCarrier(const LevelBlock& block, engine::Collider& other);
// The speed of a pull towards a centre `offset` away: `speed`, but never so fast that one physics
// step of `step` seconds carries the carrier past the centre.
float CentringSpeed(float speed, float offset, float step);

}  // namespace game
