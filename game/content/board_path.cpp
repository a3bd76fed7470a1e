#include "game/content/board_path.h"

#include "game/content/layout_keys.h"

#include <string>

namespace game::content {

namespace {

char KeyAt(const LevelGrid& grid, BoardCell c) {
    const std::optional<std::string>& cell = grid.At(c.x, c.y);
    return cell && !cell->empty() ? (*cell)[0] : LayoutKeys::kFiller;
}

// Belts and spawners push; a spawner's own belt pushes every carrier that enters it.
bool Pushes(char key) {
    return key == LayoutKeys::kBelt || key == LayoutKeys::kSpawner;
}

// The cell the block at `c` pushes its carriers into; `c` itself when it has no direction.
BoardCell Next(const LevelGrid& grid, BoardCell c) {
    const std::optional<std::string>& cell = grid.At(c.x, c.y);
    if (!cell || cell->size() < 2) return c;
    switch ((*cell)[1]) {
        case 'U':
            return {c.x, c.y + 1};
        case 'R':
            return {c.x + 1, c.y};
        case 'D':
            return {c.x, c.y - 1};
        case 'L':
            return {c.x - 1, c.y};
        default:
            return c;
    }
}

class Tracer {
public:
    explicit Tracer(const LevelGrid& grid)
        : grid_(grid),
          reached_(static_cast<std::size_t>(grid.Width()) *
                   static_cast<std::size_t>(grid.Height())) {}

    SpawnerPath Follow(BoardCell spawner) {
        SpawnerPath path;
        path.spawner = spawner;
        std::vector<bool> entered(reached_.size(), false);
        BoardCell at = spawner;
        for (;;) {
            path.blocks.push_back(at);
            entered[Index(at)] = true;
            reached_[Index(at)] = true;
            const BoardCell next = Next(grid_, at);
            path.next = next;
            if (!grid_.InRange(next.x, next.y)) {
                path.end = PathEnd::OffBoard;
                return path;
            }
            const char key = KeyAt(grid_, next);
            if (key == LayoutKeys::kBin) {
                path.end = PathEnd::Bin;
                return path;
            }
            if (!Pushes(key) || next == at) {
                path.end = PathEnd::Filler;
                return path;
            }
            if (entered[Index(next)]) {
                path.end = PathEnd::Loop;
                return path;
            }
            at = next;
        }
    }

    bool Reached(BoardCell c) const { return reached_[Index(c)]; }

private:
    std::size_t Index(BoardCell c) const {
        return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(grid_.Width()) +
               static_cast<std::size_t>(c.x);
    }

    const LevelGrid& grid_;
    std::vector<bool> reached_;  // cells some spawner's carriers ride over
};

}  // namespace

BoardPaths TraceBoard(const LevelGrid& grid) {
    BoardPaths paths;
    Tracer tracer(grid);
    for (int y = grid.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < grid.Width(); ++x) {
            const char key = KeyAt(grid, {x, y});
            if (key == LayoutKeys::kBin) ++paths.bins;
            if (key == LayoutKeys::kSpawner) paths.spawners.push_back(tracer.Follow({x, y}));
        }
    }
    for (int y = grid.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < grid.Width(); ++x) {
            if (KeyAt(grid, {x, y}) != LayoutKeys::kBelt || tracer.Reached({x, y})) continue;
            const BoardCell next = Next(grid, {x, y});
            if (!grid.InRange(next.x, next.y) || KeyAt(grid, next) == LayoutKeys::kFiller)
                paths.deadEnds.push_back({{x, y}, next});
        }
    }
    return paths;
}

}  // namespace game::content
