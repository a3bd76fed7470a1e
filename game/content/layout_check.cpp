#include "game/content/layout_check.h"

#include "game/content/layout_keys.h"

#include <fmt/format.h>

namespace game::content {

namespace {

bool IsDirection(char c) {
    return LayoutKeys::kDirections.find(c) != std::string_view::npos;
}

// The problem with one cell string, or "" when the board builds it as meant.
std::string CellProblem(const std::string& cell) {
    if (cell.empty()) return "is empty";
    const char key = cell[0];
    switch (key) {
        case LayoutKeys::kBelt:
            if (cell.size() < 2) return "is a belt without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() >= 3 && (cell[2] < '0' || cell[2] > '2'))
                return fmt::format("has turn '{}', not one of 0, 1, 2", cell[2]);
            if (cell.size() > 3) return "has characters after the turn digit, which belts ignore";
            return {};
        case LayoutKeys::kSpawner:
            if (cell.size() < 2) return "is a spawner without a direction character";
            if (!IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() > 2) return "has characters after the direction, which spawners ignore";
            return {};
        case LayoutKeys::kBin:
            if (cell.size() >= 2 && !IsDirection(cell[1]))
                return fmt::format("has direction '{}', not one of U, R, D, L", cell[1]);
            if (cell.size() > 2) return "has characters after the direction, which bins ignore";
            return {};
        case LayoutKeys::kFiller:
            if (cell.size() > 1) return "has characters after the key, which fillers ignore";
            return {};
        default:
            return fmt::format(
                "has unknown block key '{}' (expected {} belt, {} spawner, {} bin "
                "or {} filler)",
                key, LayoutKeys::kBelt, LayoutKeys::kSpawner, LayoutKeys::kBin,
                LayoutKeys::kFiller);
    }
}

}  // namespace

std::vector<LoadError> CheckLayoutCells(const LevelGrid& cells, const std::string& file) {
    std::vector<LoadError> problems;
    for (int y = cells.Height() - 1; y >= 0; --y) {
        const int line = cells.RowLine(y);
        for (int x = 0; x < cells.Width(); ++x) {
            const std::optional<std::string>& cell = cells.At(x, y);
            if (!cell) {
                problems.push_back({file, line,
                                    fmt::format("line has {} cells, fewer than the {} of the "
                                                "first line",
                                                x, cells.Width())});
                break;
            }
            const std::string problem = CellProblem(*cell);
            if (!problem.empty())
                problems.push_back(
                    {file, line, fmt::format("cell {} \"{}\" {}", x + 1, *cell, problem)});
        }
    }
    return problems;
}

}  // namespace game::content
