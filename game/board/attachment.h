#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class RigidBody;
}

namespace game {

class LevelBlock;

// A carrier: a small rigid body that the belts push along the board with its ingredient.
class Attachment : public engine::Component {
public:
    // A bin threw a carrier away; the ingredient riding it flies off the board.
    static inline engine::Hook<Attachment*> Throwed;

    engine::Ref<engine::RigidBody> rb;
    // The distinct blocks entered, in order of first entry; the last is the current block.
    std::vector<engine::Ref<LevelBlock>> blockPath;

    // Prepares a carrier fresh from the pool: no gravity, at rest, y motion and every rotation
    // frozen, no block path. A carrier without a rigid body is left untouched.
    void Initialize();
    // Room in blockPath for a board of `blocks` cells.
    void ReservePath(std::size_t blocks);
    // Appends the block unless it is already on the path.
    void SetLevelBlock(LevelBlock* newLevelBlock);
    // The current block, or null.
    LevelBlock* GetLevelBlock() const;
    // GetLevelBlock() == &block, answered without reaching into the path: the belts ask it for
    // every carrier on or beside them in every step. The path's reference keeps the current
    // block's life block, so no other block can have it.
    bool IsOnBlock(const LevelBlock& block) const;
    // Announces the throw, then hands the carrier back to the spawning manager.
    void ThrowAttach();
    void DespawnSelf();
    // Counts the carrier's lives (each release from the pool and each return to it), so that
    // a PooledRef tells this carrier from the next one made of the same pooled object.
    std::uint32_t Life() const { return life_; }

private:
    std::uint32_t life_ = 0;
    const engine::detail::LifeBlock* currentLife_ = nullptr;  // that of blockPath's last
};

}  // namespace game
