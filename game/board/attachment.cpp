#include "game/board/attachment.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "game/board/level_block.h"
#include "game/board/level_manager.h"
#include "game/board/spawning_manager.h"

#include <algorithm>

namespace game {

using engine::RigidBodyConstraints;

void Attachment::Initialize() {
    ++life_;
    engine::RigidBody* body = rb.Get();
    if (body == nullptr) return;
    body->SetUseGravity(false);
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetAngularVelocity(engine::Vec3(0.0f));
    body->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    blockPath.clear();
    currentLife_ = nullptr;
    if (const LevelManager* board = LevelManager::Instance()) ReservePath(board->blocks.size());
}

void Attachment::ReservePath(std::size_t blocks) {
    // Room for every block of the board (a spawner counts twice: its conveyor is a block too),
    // so that a carrier never allocates on its way; the pool keeps the capacity. Bounded, so
    // that the carriers of a huge board do not each hold room for all of it.
    constexpr std::size_t kMostReserved = 256;
    blockPath.reserve(std::min(2 * blocks, kMostReserved));
}

void Attachment::SetLevelBlock(LevelBlock* newLevelBlock) {
    if (newLevelBlock == nullptr) return;
    if (std::find(blockPath.begin(), blockPath.end(), newLevelBlock) != blockPath.end()) return;
    blockPath.emplace_back(newLevelBlock);
    currentLife_ = newLevelBlock->LifeBlockOf();
}

bool Attachment::IsOnBlock(const LevelBlock& block) const {
    return currentLife_ == block.LifeBlockOf();
}

LevelBlock* Attachment::GetLevelBlock() const {
    return blockPath.empty() ? nullptr : blockPath.back().Get();
}

void Attachment::ThrowAttach() {
    // Listeners still see the carrier in place; only then is it taken away.
    if (!Throwed.Empty()) Throwed.Invoke(this);
    if (SpawningManager* spawning = SpawningManager::Instance()) {
        spawning->DeSpawnAttach(*this);
    } else {
        DespawnSelf();
    }
}

void Attachment::DespawnSelf() {
    ++life_;
    blockPath.clear();
    currentLife_ = nullptr;
    GetScene().Pool().Despawn(Object());
}

}  // namespace game
