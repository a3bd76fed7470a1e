#pragma once

#include "game/content/load_error.h"
#include "game/flow/level_data.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace game::content {

class AssetDatabase;

struct LevelFindings {
    // The game cannot play the level; the loader refuses a level with any of these.
    std::vector<LoadError> errors;
    // The level plays, but something about it is off.
    std::vector<LoadError> warnings;
};

// Reads the level's layout (LevelData::Initialize) and judges whether it plays: every cell
// (CheckLayoutCells), the carriers' roads (CheckLayout), the recipe against the tanks and the
// population cap, the camera rectangle against the board (CheckLevelPlay). Every level needs a
// map with a layout, grid levels included. The loader refuses levels with these errors already;
// this serves levels made in memory, and gives the warnings. `db`, when the level came from
// one, places the warnings at the lines of their fields.
LevelFindings CheckLevel(LevelData& level, const AssetDatabase* db = nullptr);

// Loads every asset of `assetDir` and checks the levels of the level list in list order,
// printing one line per listed level, "ok <index> <name> <width>x<height>" or
// "error <file>:<line>: level <index> <name>: <problem>", each ok line followed by the level's
// "warning <file>:<line>: level <index> <name>: <problem>" lines, then one "error ..." line for
// every other problem. A level prints "ok" exactly when the loader accepted it, so the game can
// start every level that passes. False when anything was printed as an error; warnings alone
// pass.
bool CheckLevels(const std::filesystem::path& assetDir, std::ostream& out);

}  // namespace game::content
