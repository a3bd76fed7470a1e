#include "game/content/board_path.h"

#include "game/content/layout_keys.h"

#include <cstdint>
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

// Every pushing block sends its carriers to exactly one cell, so the road from any block is
// fixed: it ends in a bin, a filler or off the board, or runs into a cycle of blocks. A carrier
// never pushed twice by one block stops at the first block it would enter again, which is
// where its road first meets the cycle. Each block's end is worked out once and shared by every
// road that passes it.
class Tracer {
public:
    explicit Tracer(const LevelGrid& grid)
        : grid_(grid),
          size_(static_cast<std::size_t>(grid.Width()) * static_cast<std::size_t>(grid.Height())),
          mark_(size_, Mark::Unknown),
          stackPos_(size_, 0),
          end_(size_),
          entry_(size_, kNone),
          cyclePred_(size_, kNone) {}

    SpawnerPath Follow(BoardCell spawner) {
        Resolve(Index(spawner));
        const std::size_t s = Index(spawner);
        if (entry_[s] != kNone) {
            const std::size_t entry = entry_[s];
            return {spawner, PathEnd::Loop, Cell(cyclePred_[entry]), Cell(entry)};
        }
        SpawnerPath path = end_[s];
        path.spawner = spawner;
        return path;
    }

    // Some spawner's carriers ride over the block at `c`.
    bool Reached(BoardCell c) const { return mark_[Index(c)] == Mark::Done; }
    bool ReachesBin(BoardCell c) const {
        const std::size_t i = Index(c);
        return mark_[i] == Mark::Done && entry_[i] == kNone && end_[i].end == PathEnd::Bin;
    }

private:
    enum class Mark : std::uint8_t { Unknown, OnRoad, Done };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t Index(BoardCell c) const {
        return static_cast<std::size_t>(c.y) * static_cast<std::size_t>(grid_.Width()) +
               static_cast<std::size_t>(c.x);
    }
    BoardCell Cell(std::size_t i) const {
        const auto width = static_cast<std::size_t>(grid_.Width());
        return {static_cast<int>(i % width), static_cast<int>(i / width)};
    }

    void Resolve(std::size_t start) {
        road_.clear();
        std::size_t at = start;
        for (;;) {
            if (mark_[at] == Mark::Done) return Inherit(at);
            if (mark_[at] == Mark::OnRoad) return CloseCycle(at);
            mark_[at] = Mark::OnRoad;
            stackPos_[at] = road_.size();
            road_.push_back(at);
            const BoardCell here = Cell(at);
            const BoardCell next = Next(grid_, here);
            if (!grid_.InRange(next.x, next.y))
                return Finish({here, PathEnd::OffBoard, here, next});
            const char key = KeyAt(grid_, next);
            if (key == LayoutKeys::kBin) return Finish({here, PathEnd::Bin, here, next});
            if (!Pushes(key) || next == here) return Finish({here, PathEnd::Filler, here, next});
            at = Index(next);
        }
    }

    // Every block of the road so far ends where its last one does.
    void Finish(const SpawnerPath& end) {
        for (std::size_t i : road_) {
            end_[i] = end;
            mark_[i] = Mark::Done;
        }
    }

    // The road joined one worked out before: it ends the same way. (A block of this road cannot
    // lie on the rest of that one, or that road would have entered a block twice.)
    void Inherit(std::size_t joined) {
        for (std::size_t i : road_) {
            end_[i] = end_[joined];
            entry_[i] = entry_[joined];
            mark_[i] = Mark::Done;
        }
    }

    // The road came back to its own block `again`: the blocks from `again` on form a cycle, and
    // the ones before it enter the cycle at `again`.
    void CloseCycle(std::size_t again) {
        const std::size_t first = stackPos_[again];
        for (std::size_t k = 0; k < road_.size(); ++k) {
            const std::size_t i = road_[k];
            entry_[i] = k < first ? again : i;
            mark_[i] = Mark::Done;
        }
        for (std::size_t k = first; k < road_.size(); ++k) {
            const std::size_t successor = k + 1 < road_.size() ? road_[k + 1] : again;
            cyclePred_[successor] = road_[k];
        }
    }

    const LevelGrid& grid_;
    std::size_t size_;
    std::vector<Mark> mark_;
    std::vector<std::size_t> stackPos_;   // a block's place on the road being followed
    std::vector<SpawnerPath> end_;        // how the road from a block ends, when not in a cycle
    std::vector<std::size_t> entry_;      // the first block of a cycle the road meets, or kNone
    std::vector<std::size_t> cyclePred_;  // for a block of a cycle: the one that pushes into it
    std::vector<std::size_t> road_;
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
            if (tracer.ReachesBin({x, y})) ++paths.binRoadCells;
            if (KeyAt(grid, {x, y}) != LayoutKeys::kBelt || tracer.Reached({x, y})) continue;
            const BoardCell next = Next(grid, {x, y});
            if (!grid.InRange(next.x, next.y) || KeyAt(grid, next) == LayoutKeys::kFiller)
                paths.deadEnds.push_back({{x, y}, next});
        }
    }
    return paths;
}

}  // namespace game::content
