#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

class BlockSetting;

// Base of every block of the board (belt, spawner, bin, filler).
class LevelBlock : public engine::Component {
public:
    // Configures the block from its whole cell string, first character included.
    virtual void Initialize(const std::string& parameters) = 0;
    // Returns the block to the object pool.
    virtual void DespawnSelf() = 0;

    BlockSetting* GetBlockSetting() const { return blockSetting; }
    void SetBlockSetting(BlockSetting* setting) { blockSetting = setting; }

protected:
    // The belt settings asset, set on each block template.
    BlockSetting* blockSetting = nullptr;
};

}  // namespace game
