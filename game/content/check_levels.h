#pragma once

#include "game/content/load_error.h"
#include "game/flow/level_data.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace game::content {

// Reads the level's layout (LevelData::Initialize) and checks every cell against the block
// keys of LayoutKeys: a cell the board cannot build (missing, empty, unknown key) and a
// direction or turn character the blocks would ignore are problems, each at its layout line.
// A grid level without a map needs no layout. Empty when the level is fine.
std::vector<LoadError> CheckLevel(LevelData& level);

// Loads every asset of `assetDir` and checks the levels of the level list in list order,
// printing one line per listed level, "ok <index> <name> <width>x<height>" or
// "error <file>:<line>: level <index> <name>: <problem>", then one "error ..." line for every
// other problem. False when anything was printed as an error.
bool CheckLevels(const std::filesystem::path& assetDir, std::ostream& out);

}  // namespace game::content
