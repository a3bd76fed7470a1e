#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/math/math.h"

#include <optional>
#include <utility>
#include <vector>

namespace game {

class GridCell;
class LevelData;

// A rectangle of pooled cells on the table, sized by a grid level.
class GridManager : public engine::Component {
public:
    const engine::Template* gridCellTemplate = nullptr;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rebuilds the cells for a grid level; any other level logs an error and changes nothing.
    void Initialize(const LevelData* level);
    const std::vector<engine::Ref<GridCell>>& Cells() const { return _cells; }
    // The cells of row y, x ascending; none (with an error) for a bad row or a missing cell.
    std::optional<std::vector<GridCell*>> GetHorizontal(int y) const;
    // The cells of column x, y ascending; none (with an error) for a bad column or a missing cell.
    std::optional<std::vector<GridCell*>> GetVertical(int x) const;
    std::pair<GridCell*, bool> GetCell(const engine::Vec2i& position) const;

private:
    void DespawnCells();
    std::vector<engine::Ref<GridCell>> _cells;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace game
