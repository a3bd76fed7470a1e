#pragma once

#include "game/board/level_block.h"

namespace game {

// A bin: pulls a carrier to its centre, then throws it away with its ingredient.
class TrashBlock : public LevelBlock {
public:
    void Initialize(const std::string& parameters) override;
    void DespawnSelf() override;
    // Only turns the block: U, R and L as belts do, anything else as Down.
    void SetDirection(char c);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};

// A filler block: does nothing.
class EmptyBlock : public LevelBlock {
public:
    void Initialize(const std::string&) override {}
    void DespawnSelf() override;
};

}  // namespace game
