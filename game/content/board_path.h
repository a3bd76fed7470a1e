#pragma once

#include "game/flow/level_grid.h"

#include <vector>

namespace game::content {

// A cell of the layout grid: x from the left, y = 0 the bottom row.
struct BoardCell {
    int x = 0;
    int y = 0;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// How the carriers of one spawner end.
enum class PathEnd {
    Bin,       // a bin throws them away, as it should
    OffBoard,  // the last block pushes them over the edge of the board
    Filler,    // the last block pushes them onto a filler, which drives nothing
    Loop,      // the last block pushes them back into a block they entered before, which never
               // pushes a carrier twice: they drift on with the speed they had
};

// The road of one spawner's carriers: every block they enter pushes them along its own
// direction, until a bin throws them away or nothing drives them any more.
struct SpawnerPath {
    BoardCell spawner;
    PathEnd end = PathEnd::Bin;
    // The last block that pushes them (a belt, or a spawner's own belt) and where it sends them:
    // the bin, the filler, the block entered before, or the cell just off the board (outside
    // the grid).
    BoardCell last;
    BoardCell next;
};

// A belt that pushes carriers off the board or onto a filler.
struct DeadEnd {
    BoardCell belt;
    BoardCell next;  // the filler, or the cell just off the board
};

struct BoardPaths {
    // One per spawner, in layout text order (top row first, left to right).
    std::vector<SpawnerPath> spawners;
    int bins = 0;
    // Belt and spawner cells on the roads that reach a bin: carriers ride on each of them.
    int binRoadCells = 0;
    // Belts that lead off the board or onto a filler but that no spawner's carriers reach.
    std::vector<DeadEnd> deadEnds;
};

// Follows the carriers of every spawner of `grid`, in time linear in the number of cells
// however many spawners share their roads. Expects a grid whose every cell builds (see
// CheckLayoutCells); a cell without a block or direction is treated as a filler.
BoardPaths TraceBoard(const LevelGrid& grid);

}  // namespace game::content
