#pragma once

#include "game/content/board_path.h"
#include "game/content/load_error.h"
#include "game/flow/level_grid.h"

#include <string>
#include <vector>

namespace game::content {

// Checks every cell of a layout grid against the block keys of LayoutKeys: a cell the board
// cannot build (missing, empty, unknown key) and a direction or turn character the blocks would
// ignore are problems, each at the file line of its row in `file`. Empty when every cell builds
// as meant. The loader refuses a map with any of these; check-levels reports the same.
std::vector<LoadError> CheckLayoutCells(const LevelGrid& cells, const std::string& file);

// What a layout holds against play, each at its place in `file` (line and column of the cell).
struct LayoutFindings {
    // The game cannot run the board: cells that do not build, and spawners whose carriers never
    // reach a bin (no bin at all, a road off the board, onto a filler or round a loop), which
    // pile up without end. The loader refuses a map with any of these.
    std::vector<LoadError> errors;
    // The game runs the board, but something on it is wrong: no spawner at all, a belt that
    // leads off the board or onto a filler where no carrier comes.
    std::vector<LoadError> warnings;
    // The spawners' roads, traced when every cell builds.
    BoardPaths paths;
};

// CheckLayoutCells, then, when every cell builds, the carriers' roads (TraceBoard).
LayoutFindings CheckLayout(const LevelGrid& cells, const std::string& file);

}  // namespace game::content
