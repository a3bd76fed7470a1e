/*
 * Rewrites a list of levels one after another, giving each a map, a recipe, extra kinds listed as
 * useless, a move count and a name. Run fills the working pools, then hands each level to
 * Randomize, which removes what it draws, so an entry comes back only after its pool has run out
 * and been refilled. Successive levels share the pools, so what one level gets depends on those
 * before it. Randomize checks and draws first and changes the level last; the first error ends the
 * run, and levels already rewritten stay so.
 */
#include "game/flow/procedural_level_flow.h"

#include "engine/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace game {

namespace {

// GenRandRecipeList pushes the pools in this order and Randomize finds them by the numeric value
// of the difficulty, so the order must match the enum's values.
constexpr Difficulty kPooled[] = {Difficulty::Easy, Difficulty::Medium, Difficulty::Hard};

std::string Where(const Asset& asset) {
    return asset.SourceFile().empty() ? std::string() : fmt::format(" ({})", asset.SourceFile());
}

// The name is passed apart from the level so that a warning can show the one it had before the
// run.
std::string LevelLabel(int index, const std::string& name, const LevelData& level) {
    return fmt::format("level {} \"{}\"{}", index, name, Where(level));
}
std::string LevelLabel(int index, const LevelData& level) {
    return LevelLabel(index, level.Name(), level);
}

// List.Remove: the first entry equal to `value`, which need not be the one drawn when a pool
// holds an asset twice.
template <class T>
void RemoveFirst(std::vector<T>& pool, const T& value) {
    const auto it = std::find(pool.begin(), pool.end(), value);
    if (it != pool.end()) pool.erase(it);
}

}  // namespace

std::optional<std::int64_t> ProceduralLevelFlow::MoveCount(std::int64_t kinds, std::int64_t total,
                                                           std::int64_t useless, int factor) {
    if (factor < 1) return std::nullopt;
    const std::int64_t product = (kinds + 3 * useless) * total;
    // Integer division keeps halves exact: a real division could land just beside x.5.
    std::int64_t quotient = product / factor;
    // Twice the remainder is compared with the factor to find the half without fractions. 30 / 4
    // gives 7 rest 2, an exact half with an odd quotient, so 8; 26 / 4 gives 6 rest 2, and the
    // even 6 stays.
    const std::int64_t twiceRest = 2 * (product % factor);
    if (twiceRest > factor || (twiceRest == factor && quotient % 2 != 0)) ++quotient;
    return quotient;
}

std::string ProceduralLevelFlow::GeneratedName(const std::string& levelName,
                                               Difficulty difficulty) {
    // Cutting at the first underscore drops the ending an earlier run added, so names do not grow:
    // "A_x" and "A_x_y" both keep just "A".
    const std::size_t cut = levelName.find('_');
    const std::string prefix = cut == std::string::npos ? levelName : levelName.substr(0, cut);
    return fmt::format("{}_{}", prefix, game::DifficultyName(difficulty));
}

ProceduralLevelFlow::Outcome ProceduralLevelFlow::RandomizeLevels() {
    // Drops the seed of an earlier seeded run; otherwise LevelGenerator would repeat that run's
    // streams.
    runSeed_.reset();
    return Run();
}

ProceduralLevelFlow::Outcome ProceduralLevelFlow::RandomizeLevels(std::uint64_t seed) {
    runSeed_ = seed;
    // The levels' new seeds come from the global generator.
    engine::Random::Seed(seed);
    return Run();
}

engine::DeterministicRng ProceduralLevelFlow::LevelGenerator(int index) const {
    if (!runSeed_) return engine::DeterministicRng::FromClock();
    // One stream per level position; the constant keeps level 0 off the global generator's
    // sequence for the same seed.
    return engine::DeterministicRng(*runSeed_ ^ 0x9e3779b97f4a7c15ULL,
                                    static_cast<std::uint64_t>(index));
}

std::string ProceduralLevelFlow::Describe() const {
    return fmt::format("flow \"{}\"{}", Name(), Where(*this));
}

ProceduralLevelFlow::Outcome ProceduralLevelFlow::Run() {
    Outcome outcome;
    GenRandMapList();
    // None stands for the whole set here: it rebuilds the recipe pools of the three difficulties
    // at once.
    GenRandRecipeList(Difficulty::None);
    for (int index = 0; index < static_cast<int>(levelData.size()); ++index) {
        LevelData* level = levelData[static_cast<std::size_t>(index)];
        if (level == nullptr) {
            outcome.error = fmt::format("{}: level position {} names no level", Describe(), index);
            break;
        }
        if (auto error = Randomize(*level, randMapRange, index, outcome)) {
            outcome.error = std::move(error);
            break;
        }
        // Refilled as soon as the last map is taken, so Randomize meets an empty map pool only
        // when maps itself is empty.
        if (randMapRange.empty()) GenRandMapList();
    }
    // Runs after an error too, because the levels renamed before it keep their new names.
    AddSharedNameWarnings(outcome);
    return outcome;
}

void ProceduralLevelFlow::GenRandMapList() {
    randMapRange.clear();
    randMapRange = std::vector<const MapSetting*>(maps.begin(), maps.end());
}

void ProceduralLevelFlow::GenRandRecipeList(Difficulty difficulty) {
    engine::log::Info("RESET LIST {}", game::DifficultyName(difficulty));
    // A difficulty without a setting gets an empty pool here; a level that needs it stops the
    // run with an error naming it.
    const auto recipesOf = [this](Difficulty d) {
        const auto it = difficultySettings.find(d);
        if (it == difficultySettings.end() || it->second == nullptr)
            return std::vector<const Recipe*>();
        return std::vector<const Recipe*>(it->second->Recipes().begin(),
                                          it->second->Recipes().end());
    };
    if (difficulty == Difficulty::None) {
        randRecipesRange.clear();
        randRecipesRange = {};
        for (Difficulty d : kPooled) randRecipesRange.push_back(recipesOf(d));
        return;
    }
    const auto slot = static_cast<std::size_t>(difficulty);
    if (slot >= randRecipesRange.size()) randRecipesRange.resize(slot + 1);
    randRecipesRange[slot].clear();
    randRecipesRange[slot] = recipesOf(difficulty);
}

std::optional<std::string> ProceduralLevelFlow::Randomize(LevelData& level,
                                                          std::vector<const MapSetting*>& mapRange,
                                                          int index, Outcome& outcome) {
    if (difficultyFlow.empty()) return fmt::format("{}: difficultyFlow is empty", Describe());
    // The flow repeats along the list: with three entries, position 4 takes entry 1.
    const Difficulty d = difficultyFlow[static_cast<std::size_t>(index) % difficultyFlow.size()];
    const auto found = difficultySettings.find(d);
    if (d == Difficulty::None || found == difficultySettings.end() || found->second == nullptr) {
        return fmt::format("{}: no difficulty setting for {} in difficultySettings, needed by {}",
                           Describe(), game::DifficultyName(d), LevelLabel(index, level));
    }
    const DifficultySetting& setting = *found->second;
    const int factor = setting.DifficultyFactor();
    if (factor < DifficultySetting::kMinFactor || factor > DifficultySetting::kMaxFactor) {
        return fmt::format(
            "difficulty setting \"{}\"{}: difficultyFactor is {}, but must be {} to "
            "{}",
            setting.Name(), Where(setting), factor, DifficultySetting::kMinFactor,
            DifficultySetting::kMaxFactor);
    }
    // The name follows the difficulty the setting itself states, while the recipe pool is chosen
    // by d, the key it was found under.
    const std::string newName = GeneratedName(level.Name(), setting.DifficultyLevel());

    // The order of the draws below (map, recipe, number of useless kinds, the kinds) is part of
    // what a seed reproduces; moving one changes the results of seeded runs. A generator per level
    // keeps a varying number of draws here from shifting the next level's.
    engine::DeterministicRng rng = LevelGenerator(index);

    if (mapRange.empty()) {
        return fmt::format("{}: the map pool (maps) is empty, so there is no map for {}",
                           Describe(), LevelLabel(index, level));
    }
    const MapSetting* map =
        mapRange[static_cast<std::size_t>(rng.Next(0, static_cast<int>(mapRange.size())))];
    RemoveFirst(mapRange, map);

    // A reference, so that the removal below shrinks the pool for later levels as well.
    std::vector<const Recipe*>& pool = randRecipesRange[static_cast<std::size_t>(d)];
    // A pool is refilled once its last recipe is drawn, so an empty one here means the setting
    // lists no recipes.
    if (pool.empty()) {
        return fmt::format(
            "difficulty setting \"{}\"{}: its recipe list is empty, so there is no "
            "recipe for {}",
            setting.Name(), Where(setting), LevelLabel(index, level));
    }
    const Recipe* recipe =
        pool[static_cast<std::size_t>(rng.Next(0, static_cast<int>(pool.size())))];
    RemoveFirst(pool, recipe);
    if (pool.empty()) GenRandRecipeList(d);

    const RecipeComposition composition = recipe->Composition();
    // A draw from 1 to 100. Up to 19 gives two useless kinds to a recipe of exactly two kinds and
    // one to others; 20 to 69 gives one; 70 to 100 gives none, a chance of 31 in 100.
    const int a = rng.Next(1, 101);
    int n = 0;
    if (a <= 19)
        n = composition.size() == 2 ? 2 : 1;
    else if (a <= 69)
        n = 1;
    std::vector<ItemType> useless;
    for (int i = 0; i < n; ++i) {
        ItemType kind = ItemType::None;
        // Draws again until the kind is neither None nor BonusItem nor already chosen, so the
        // useless kinds differ from each other.
        do {
            kind = static_cast<ItemType>(rng.Next(0, kItemTypeCount));
        } while (kind == ItemType::None || kind == ItemType::BonusItem ||
                 std::find(useless.begin(), useless.end(), kind) != useless.end());
        useless.push_back(kind);
    }

    std::int64_t total = 0;
    for (const auto& [kind, count] : composition) total += count;
    // The dereference relies on the factor check above: MoveCount returns nullopt for a factor
    // below 1, so kMinFactor must not go under 1.
    const std::int64_t moves = *MoveCount(static_cast<std::int64_t>(composition.size()), total,
                                          static_cast<std::int64_t>(useless.size()), factor);
    // Tested while still 64 bits wide, since the count is narrowed to int below. A small recipe
    // with a large factor can round down to 0 moves.
    if (moves < 1 || moves > INT_MAX) {
        return fmt::format(
            "{}: (kinds {} + 3 x useless {}) x total {} / factor {} of difficulty "
            "setting \"{}\" gives {} moves with recipe \"{}\"; a level needs 1 to "
            "{} moves",
            LevelLabel(index, level), composition.size(), useless.size(), total, factor,
            setting.Name(), moves, recipe->Name(), INT_MAX);
    }

    // From here on nothing can return an error. The old name has to be recorded before SetName
    // replaces it.
    LevelChange change;
    change.index = index;
    change.level = &level;
    change.oldName = level.Name();
    change.newName = newName;
    change.difficulty = setting.DifficultyLevel();
    change.map = map;
    change.recipe = recipe;
    change.moves = static_cast<int>(moves);
    change.useless = useless;

    level.SetName(newName);
    level.UpdateValues(map, recipe, change.moves, useless);
    // Read only after UpdateValues, which draws the level's new seed.
    change.seed = level.Seed();
    outcome.changes.push_back(std::move(change));
    return std::nullopt;
}

void ProceduralLevelFlow::AddSharedNameWarnings(Outcome& outcome) const {
    // Each level once, with its position and name before this run; a level listed twice is one
    // asset and shares nothing with itself.
    struct Seen {
        const LevelData* level;
        int index;
        std::string oldName;
        bool renamed;
    };
    std::vector<Seen> seen;
    for (int index = 0; index < static_cast<int>(levelData.size()); ++index) {
        const LevelData* level = levelData[static_cast<std::size_t>(index)];
        if (level == nullptr) continue;
        if (std::any_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.level == level; }))
            continue;
        // The first change found holds the name from before the run; for a level listed twice, the
        // second change already has the generated name as its old one.
        const auto change = std::find_if(outcome.changes.begin(), outcome.changes.end(),
                                         [&](const LevelChange& c) { return c.level == level; });
        const bool renamed = change != outcome.changes.end() && change->oldName != level->Name();
        seen.push_back({level, index, renamed ? change->oldName : level->Name(), renamed});
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            const Seen& a = seen[i];
            const Seen& b = seen[j];
            // Two levels that shared a name before the run and kept it are not reported; at least
            // one of the pair must have been renamed.
            if (a.level->Name() != b.level->Name() || (!a.renamed && !b.renamed)) continue;
            outcome.warnings.push_back(
                fmt::format("{} and {} are both named \"{}\" now, and so share its stored progress",
                            LevelLabel(a.index, a.oldName, *a.level),
                            LevelLabel(b.index, b.oldName, *b.level), a.level->Name()));
        }
    }
}

}  // namespace game
