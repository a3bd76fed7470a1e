#pragma once

#include "game/board/item_type.h"
#include "game/content/board_path.h"
#include "game/content/load_error.h"
#include "game/flow/level_data.h"
#include "game/flow/recipe.h"

#include <optional>
#include <string>
#include <vector>

namespace game::content {

class AssetDatabase;

// Why a recipe may not ask for `kind`, or nullopt. A tank never counts a bonus ingredient (it
// only multiplies the link it joins), so a BonusItem tank could never fill.
std::optional<std::string> RecipeKindProblem(ItemType kind);

// Why a level whose population cap is `maxEntityUp` can never fill the tanks of `recipe`, or
// nullopt. Ingredients lying in the tanks count against the cap until the level ends.
std::optional<std::string> TankNeedProblem(int maxEntityUp, const Recipe& recipe);

// Warnings about a level that plays, each at the field to change: a population cap that runs
// the board short of ingredients before the tanks fill, and a camera rectangle that leaves part
// of the board out of view. `paths` is the traced board of the level's layout; `db`, when
// given, says the lines of the fields (without it the places are whole files).
std::vector<LoadError> CheckLevelPlay(const LevelData& level, const BoardPaths& paths,
                                      const AssetDatabase* db);

}  // namespace game::content
