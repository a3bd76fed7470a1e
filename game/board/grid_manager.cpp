/*
 * Builds a grid of pooled cells from a grid level and answers lookups by position, row or column.
 * The cells lie in one list, row after row, and GetCell turns a position into an index using the
 * width, so the fill order in Initialize and that formula must change together. Row and column
 * queries go through GetCell and give either a complete line or nothing.
 */
#include "game/board/grid_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "game/board/grid_cell.h"
#include "game/flow/level_data.h"

#include <fmt/format.h>

namespace game {

void GridManager::Initialize(const LevelData* level) {
    // The cast is null for a null level as well as for another kind of level; either way the
    // present grid stays untouched.
    const auto* grid = dynamic_cast<const LevelDataGrid*>(level);
    if (grid == nullptr) {
        engine::log::Error("Cannot initialize grid without a {}", "game::LevelDataGrid");
        return;
    }
    width_ = grid->Width();
    height_ = grid->Height();
    // The old cells must go before the new ones are appended, or the indices would still lead to
    // the old grid. The size may change first because the clearing walks the list, not the
    // dimensions.
    DespawnCells();
    if (gridCellTemplate == nullptr) throw std::logic_error("GridManager has no cell template");
    engine::ObjectPool& pool = GetScene().Pool();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            engine::GameObject& o = pool.Spawn(*gridCellTemplate, engine::Vec3(0.0f),
                                               engine::QuatIdentity(), &GetTransform());
            GridCell* cell = o.GetComponent<GridCell>();
            if (cell == nullptr) throw std::logic_error("the grid cell template has no GridCell");
            cell->Initialize({x, y});
            _cells.emplace_back(cell);
        }
    }
}

void GridManager::DespawnCells() {
    while (!_cells.empty()) {
        // A reference that no longer leads to a cell is just dropped from the list.
        if (GridCell* cell = _cells.back().Get()) GetScene().Pool().Despawn(cell->Object());
        _cells.pop_back();
    }
}

std::pair<GridCell*, bool> GridManager::GetCell(const engine::Vec2i& p) const {
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return {nullptr, false};
    // At width 4, position (2, 1) is index 2 + 1 * 4 = 6.
    const auto index = static_cast<std::size_t>(p.x + p.y * width_);
    // The list is shorter than width times height when Initialize threw before finishing, as the
    // size is set first.
    if (index >= _cells.size()) return {nullptr, false};
    GridCell* cell = _cells[index].Get();
    return {cell, cell != nullptr};
}

std::optional<std::vector<GridCell*>> GridManager::GetHorizontal(int y) const {
    if (y < 0 || y >= height_) {
        engine::log::Error("Y value {} is not valid.", y);
        return std::nullopt;
    }
    std::vector<GridCell*> row;
    for (int x = 0; x < width_; ++x) {
        auto [cell, found] = GetCell({x, y});
        // One missing cell fails the whole row, so a caller never gets a row with gaps.
        if (!found) {
            engine::log::Error("Couldn't get Cell at position {}", fmt::format("({}, {})", x, y));
            return std::nullopt;
        }
        row.push_back(cell);
    }
    return row;
}

std::optional<std::vector<GridCell*>> GridManager::GetVertical(int x) const {
    if (x < 0 || x >= width_) {
        engine::log::Error("X value {} is not valid.", x);
        return std::nullopt;
    }
    std::vector<GridCell*> column;
    for (int y = 0; y < height_; ++y) {
        auto [cell, found] = GetCell({x, y});
        if (!found) {
            engine::log::Error("Couldn't get Cell at position {}", fmt::format("({}, {})", x, y));
            return std::nullopt;
        }
        column.push_back(cell);
    }
    return column;
}

}  // namespace game
