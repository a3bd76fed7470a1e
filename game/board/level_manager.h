#pragma once

#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/math/math.h"
#include "game/flow/level_grid.h"
#include "game/flow/singleton_component.h"

#include <map>
#include <vector>

namespace game {

class LevelBlock;
class LevelData;

// Builds the board of a level from its layout grid, one pooled block per cell, and takes it down.
class LevelManager : public SingletonComponent<LevelManager> {
public:
    // The block template for each key character (the first character of a cell).
    std::map<char, const engine::Template*> charToLevelBlock;
    // The board grows from the root towards -z instead of +z.
    bool downward = false;
    // The level on the board.
    LevelData* levelData = nullptr;
    // The blocks of the current board, in build order.
    std::vector<engine::Ref<LevelBlock>> blocks;
    LevelGrid levelArray;
    // x is the column pitch used for centring; y is not used.
    engine::Vec2 spacing{1.0f, 1.0f};

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Replaces any standing board with the board of `level`. Throws BoardBuildError at the first
    // cell it cannot build, after taking down the blocks built so far.
    void Initialize(LevelData& level);
    void DespawnCells();

private:
    void BuildBlocks(const LevelData& level);

    int width_ = 0;
    int height_ = 0;
};

}  // namespace game
