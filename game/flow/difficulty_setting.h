#pragma once

#include "game/flow/asset.h"
#include "game/flow/recipe.h"

#include <optional>
#include <string_view>
#include <vector>

namespace game {

// The difficulty of a generated level and the recipes and move budget that go with it.
class DifficultySetting : public Asset {
public:
    // Easy, Medium and Hard also index the generator's recipe pools.
    enum class Difficulty { Easy = 0, Medium = 1, Hard = 2, None = 3 };

    // Authored between these; the move budget is divided by the factor.
    static constexpr int kMinFactor = 2;
    static constexpr int kMaxFactor = 30;

    Difficulty DifficultyLevel() const { return difficulty; }
    int DifficultyFactor() const { return difficultyFactor; }
    const std::vector<const Recipe*>& Recipes() const { return recipes; }

    Difficulty difficulty = Difficulty::Easy;
    int difficultyFactor = 0;
    std::vector<const Recipe*> recipes;
};

using Difficulty = DifficultySetting::Difficulty;

// "Easy", "Medium", "Hard", "None".
std::string_view DifficultyName(Difficulty difficulty);
// Accepts the names above exactly.
std::optional<Difficulty> ParseDifficulty(std::string_view name);

}  // namespace game
