#include "game/board/level_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/board/board_build_error.h"
#include "game/board/level_block.h"
#include "game/flow/level_data.h"

#include <fmt/format.h>

namespace game {

namespace {
std::string LayoutName(const LevelData& level) {
    const TextAsset* text = level.Map() != nullptr ? level.Map()->LevelLD() : nullptr;
    if (text == nullptr) return level.Name();
    return text->path.empty() ? text->name : text->path;
}
}  // namespace

void LevelManager::Initialize(LevelData& level) {
    levelData = &level;
    // Always the layout's size: a grid level's own width and height size the grid template only.
    width_ = level.LevelArray.Width();
    height_ = level.LevelArray.Height();
    levelArray = level.LevelArray;
    DespawnCells();
    try {
        BuildBlocks(level);
    } catch (...) {
        // No half-built board stays standing after a cell that cannot be built.
        DespawnCells();
        throw;
    }
    // Shift the root so that the columns are centred on x = 0.
    engine::Transform& root = GetTransform();
    const float shift = -static_cast<float>(width_ - 1) * spacing.x / 2.0f;
    root.SetPosition(root.Position() + engine::Vec3(shift, 0.0f, 0.0f));
}

void LevelManager::BuildBlocks(const LevelData& level) {
    const float rowPitch = level.BlockSpacing() + 1.0f;
    engine::ObjectPool& pool = GetScene().Pool();
    for (int r = 0; r < height_; ++r) {
        const int y = downward ? height_ - 1 - r : r;
        for (int c = 0; c < width_; ++c) {
            const std::optional<std::string>* cell =
                levelArray.InRange(c, y) ? &levelArray.At(c, y) : nullptr;
            // The file line of row y, as check-levels names it (blank lines count).
            const int line = levelArray.RowLine(y) > 0 ? levelArray.RowLine(y) : height_ - y;
            if (cell == nullptr || !cell->has_value() || (*cell)->empty()) {
                throw BoardBuildError(fmt::format("{}: line {}, cell {}: the cell is empty",
                                                  LayoutName(level), line, c + 1));
            }
            const std::string& parameters = **cell;
            auto it = charToLevelBlock.find(parameters.front());
            if (it == charToLevelBlock.end() || it->second == nullptr) {
                throw BoardBuildError(fmt::format(
                    "{}: line {}, cell {}: no block for the key character '{}' of \"{}\"",
                    LayoutName(level), line, c + 1, parameters.front(), parameters));
            }
            float z = static_cast<float>(r) * rowPitch;
            if (downward) z = -z;
            engine::GameObject& object =
                pool.Spawn(*it->second, engine::Vec3(static_cast<float>(c), 0.0f, z),
                           engine::QuatIdentity(), &GetTransform());
            LevelBlock* block = object.GetComponent<LevelBlock>();
            if (block == nullptr) {
                pool.Despawn(object);
                throw BoardBuildError(fmt::format("{}: line {}, cell {}: the template '{}' has no block",
                                                  LayoutName(level), line, c + 1, it->second->name));
            }
            // Listed before it is set up, so that a block failing its set-up is still taken down.
            blocks.emplace_back(block);
            block->Initialize(parameters);
        }
    }
}

void LevelManager::DespawnCells() {
    while (!blocks.empty()) {
        if (LevelBlock* block = blocks.back().Get()) block->DespawnSelf();
        blocks.pop_back();
    }
}

}  // namespace game
