#pragma once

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

}  // namespace game::content
