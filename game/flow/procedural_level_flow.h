#pragma once

#include "engine/random/random.h"
#include "game/board/item_type.h"
#include "game/flow/asset.h"
#include "game/flow/difficulty_setting.h"
#include "game/flow/level_data.h"
#include "game/flow/map_setting.h"
#include "game/flow/recipe.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Authoring tool: rewrites a list of levels with maps and recipes drawn from pools, moves worked
// out from the recipe's size and a difficulty factor, and names that follow the difficulty.
// The game never runs it.
class ProceduralLevelFlow : public Asset {
public:
    // What one position of the level list received.
    struct LevelChange {
        int index = 0;
        LevelData* level = nullptr;
        std::string oldName;
        std::string newName;
        Difficulty difficulty = Difficulty::Easy;
        const MapSetting* map = nullptr;
        const Recipe* recipe = nullptr;
        int moves = 0;
        std::vector<ItemType> useless;
        int seed = 0;
    };

    struct Outcome {
        // The positions rewritten, in order; after an error, those before the failing one.
        std::vector<LevelChange> changes;
        // Why the run stopped early; the failing level is left as it was.
        std::optional<std::string> error;
        // Renames that made two levels share a name, and so their stored progress.
        std::vector<std::string> warnings;
    };

    // Rewrites every level of levelData in order, drawing with generators seeded from the clock.
    Outcome RandomizeLevels();
    // The same, reproducibly: the draws and the levels' new seeds follow `seed` alone. The new
    // seeds come from the runtime's global generator (as LevelData::UpdateValues draws them),
    // which this seeds with `seed`.
    Outcome RandomizeLevels(std::uint64_t seed);

    // (kinds + 3 * useless) * total / factor, rounded to the nearest integer with halves to the
    // even neighbour; nullopt when the factor is below 1.
    static std::optional<std::int64_t> MoveCount(std::int64_t kinds, std::int64_t total,
                                                 std::int64_t useless, int factor);
    // The part of the name before the first "_" (all of it when there is none), "_", and the
    // difficulty's name.
    static std::string GeneratedName(const std::string& levelName, Difficulty difficulty);

    // The levels to rewrite; position i is level position i.
    std::vector<LevelData*> levelData;
    // The map pool.
    std::vector<const MapSetting*> maps;
    // Position i has the difficulty difficultyFlow[i mod its length].
    std::vector<Difficulty> difficultyFlow;
    std::map<Difficulty, const DifficultySetting*> difficultySettings;

private:
    Outcome Run();
    // Rewrites one level, or returns why it cannot.
    std::optional<std::string> Randomize(LevelData& level, std::vector<const MapSetting*>& mapRange,
                                         int index, Outcome& outcome);
    void GenRandMapList();
    void GenRandRecipeList(Difficulty difficulty);
    engine::DeterministicRng LevelGenerator(int index) const;
    std::string Describe() const;
    void AddSharedNameWarnings(Outcome& outcome) const;

    // Working pools: maps not used yet, and per difficulty the recipes not used yet.
    std::vector<const MapSetting*> randMapRange;
    std::vector<std::vector<const Recipe*>> randRecipesRange;
    std::optional<std::uint64_t> runSeed_;
};

}  // namespace game
