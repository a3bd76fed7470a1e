#pragma once

#include "game/content/load_error.h"
#include "game/flow/level_data.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace game::content {

// Reads the level's layout (LevelData::Initialize) and checks every cell (CheckLayoutCells).
// Every level needs a map with a layout, grid levels included. Empty when the level is fine.
// The loader refuses levels with these problems already; this serves levels made in memory.
std::vector<LoadError> CheckLevel(LevelData& level);

// Loads every asset of `assetDir` and checks the levels of the level list in list order,
// printing one line per listed level, "ok <index> <name> <width>x<height>" or
// "error <file>:<line>: level <index> <name>: <problem>", then one "error ..." line for every
// other problem. A level prints "ok" exactly when the loader accepted it, so the game can start
// every level that passes. False when anything was printed as an error.
bool CheckLevels(const std::filesystem::path& assetDir, std::ostream& out);

}  // namespace game::content
