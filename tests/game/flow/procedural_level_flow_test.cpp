/*
 * Tests how ProceduralLevelFlow rewrites a list of levels from pools of maps and recipes. A test
 * of a whole run builds an Authoring, fills it with maps, recipes, settings and levels, calls
 * RandomizeLevels and then compares the returned outcome with the level assets themselves. The
 * draws are random, so some tests repeat a run over many seeds and check either a rule that must
 * hold each time or that the full set of outcomes turns up. The move count and the renaming are
 * also tested on their own, through tables of cases.
 */
#include "game/flow/procedural_level_flow.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::Difficulty;
using game::DifficultySetting;
using game::ItemType;
using game::LevelData;
using game::MapSetting;
using game::ProceduralLevelFlow;
using game::Recipe;

// Owns the assets a flow points at.
struct Authoring {
    // The flow holds raw pointers to the assets in these vectors. Each asset sits in its own
    // unique_ptr, so its address stays the same when a vector grows. The pointers in an outcome
    // lead here too, so the Authoring must outlive their use.
    std::vector<std::unique_ptr<MapSetting>> maps;
    std::vector<std::unique_ptr<Recipe>> recipes;
    std::vector<std::unique_ptr<DifficultySetting>> settings;
    std::vector<std::unique_ptr<LevelData>> levels;
    ProceduralLevelFlow flow;
    engine::log::Capture quiet;  // the pool refills log a line each

    // The EmptyMapPool case looks for this name in the error text.
    Authoring() { flow.SetName("TestFlow"); }

    const MapSetting* AddMap(const std::string& name) {
        maps.push_back(std::make_unique<MapSetting>());
        maps.back()->SetName(name);
        flow.maps.push_back(maps.back().get());
        return maps.back().get();
    }
    // The recipe is only stored here. It reaches the flow through the pool passed to AddSetting.
    const Recipe* AddRecipe(const std::string& name, game::RecipeComposition composition) {
        recipes.push_back(std::make_unique<Recipe>());
        recipes.back()->SetName(name);
        recipes.back()->_composition = std::move(composition);
        return recipes.back().get();
    }
    // The setting is entered under its difficulty, so a second call for the same difficulty points
    // the flow at the new one while the old one stays in `settings`. The index in `settings`
    // follows the order of the calls, and the failure cases rely on that: settings[1] is the Hard
    // one there.
    DifficultySetting& AddSetting(Difficulty difficulty, int factor,
                                  std::vector<const Recipe*> pool) {
        settings.push_back(std::make_unique<DifficultySetting>());
        DifficultySetting& s = *settings.back();
        s.SetName(std::string(game::DifficultyName(difficulty)) + "Setting");
        s.difficulty = difficulty;
        s.difficultyFactor = factor;
        s.recipes = std::move(pool);
        flow.difficultySettings[difficulty] = &s;
        return s;
    }
    // The seed 12345 marks a level as not yet rewritten: tests compare with it to see that a run
    // has replaced it or, after a failure, left it alone. The number of moves is not set here, so
    // a new level keeps the 30 that the failure test expects to find.
    LevelData& AddLevel(const std::string& name) {
        levels.push_back(std::make_unique<LevelData>());
        levels.back()->SetName(name);
        levels.back()->SetSeed(12345);
        flow.levelData.push_back(levels.back().get());
        return *levels.back();
    }
    // The part before the underscore differs from level to level and survives the renaming.
    // Level0_Old becomes Level0_Easy, for example, so these levels do not end up sharing a name.
    void AddLevels(int count) {
        for (int i = 0; i < count; ++i) AddLevel("Level" + std::to_string(i) + "_Old");
    }
};

struct MoveCase {
    const char* label;
    int kinds;
    int total;
    int useless;
    int factor;
    std::int64_t moves;
};

class MoveCount : public testing::TestWithParam<MoveCase> {};

// The table agrees with total * (kinds + 3 * useless) / factor. With 2 kinds, 18 ingredients, 1
// useless kind and factor 5 that is 18 * 5 / 5 = 18. An exact half goes to the even neighbour: 5 /
// 2 = 2.5 gives 2, but 7 / 2 = 3.5 gives 4. Rounding halves up would break the first of these, and
// cutting off the fraction would break the second.
TEST_P(MoveCount, RoundsHalvesToEven) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(ProceduralLevelFlow::MoveCount(c.kinds, c.total, c.useless, c.factor), c.moves);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveCount,
                         testing::Values(MoveCase{"TwoKindsOneUseless", 2, 18, 1, 5, 18},
                                         MoveCase{"TwoAndAHalfDown", 1, 5, 0, 2, 2},
                                         MoveCase{"ThreeAndAHalfUp", 1, 7, 0, 2, 4},
                                         MoveCase{"AboveHalfUp", 3, 46, 0, 9, 15},  // 15.33
                                         MoveCase{"BelowHalfDown", 1, 8, 0, 5, 2},  // 1.6
                                         MoveCase{"SmallRoundsToZero", 1, 1, 0, 30, 0},
                                         MoveCase{"HalfOfOneIsZero", 1, 1, 0, 2,
                                                  0},  // 0.5 to the even 0
                                         MoveCase{"TwoUselessAddSix", 2, 10, 2, 4, 20}),
                         [](const auto& info) { return std::string(info.param.label); });

// A factor of zero or less gives no value at all. RandomizeLevels is stricter: its error for a
// factor of 0 asks for 2 to 30.
TEST(MoveCountTest, NoCountWithoutAPositiveFactor) {
    EXPECT_EQ(ProceduralLevelFlow::MoveCount(2, 18, 1, 0), std::nullopt);
    EXPECT_EQ(ProceduralLevelFlow::MoveCount(2, 18, 1, -3), std::nullopt);
}

struct NameCase {
    const char* before;
    Difficulty difficulty;
    const char* after;
};

class GeneratedName : public testing::TestWithParam<NameCase> {};

// Everything from the first underscore on is replaced, so a number behind it is lost: Level_05
// keeps only Level. A name without an underscore is kept whole, and one that starts with an
// underscore has an empty first part, which gives _Easy.
TEST_P(GeneratedName, KeepsThePartBeforeTheFirstUnderscore) {
    EXPECT_EQ(ProceduralLevelFlow::GeneratedName(GetParam().before, GetParam().difficulty),
              GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedName,
    testing::Values(NameCase{"Bonus", Difficulty::Easy, "Bonus_Easy"},
                    NameCase{"Level_05", Difficulty::Hard, "Level_Hard"},
                    NameCase{"Level_1_Easy", Difficulty::Medium, "Level_Medium"},
                    NameCase{"Level12_Medium", Difficulty::Hard, "Level12_Hard"},
                    NameCase{"_x", Difficulty::Easy, "_Easy"}));

TEST(ProceduralLevelFlowTest, ThreeMapsOverFiveLevelsUseEachOnceThenDrawAgain) {
    // Collects the ordered pair of maps that levels 3 and 4 get for each seed. Three maps allow 3
    // * 2 = 6 such pairs, and the 40 seeds together must produce all of them.
    std::set<std::string> refillPairs;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Authoring a;
        a.AddMap("A");
        a.AddMap("B");
        a.AddMap("C");
        a.AddSetting(Difficulty::Easy, 2, {a.AddRecipe("R", {{ItemType::Carrot, 6}})});
        a.flow.difficultyFlow = {Difficulty::Easy};
        a.AddLevels(5);
        const auto outcome = a.flow.RandomizeLevels(seed);
        ASSERT_FALSE(outcome.error) << *outcome.error;
        ASSERT_EQ(outcome.changes.size(), 5u);
        // A set drops duplicates, so a size of 3 means that the first three levels used up the
        // pool. Levels 3 and 4 are the first two draws after the refill: they must differ from
        // each other, but may repeat a map of the first round.
        std::set<const MapSetting*> first;
        for (int i = 0; i < 3; ++i) first.insert(outcome.changes[i].map);
        EXPECT_EQ(first.size(), 3u) << "seed " << seed;
        EXPECT_NE(outcome.changes[3].map, outcome.changes[4].map) << "seed " << seed;
        refillPairs.insert(outcome.changes[3].map->Name() + outcome.changes[4].map->Name());
        for (const auto& change : outcome.changes)
            EXPECT_EQ(change.level->Map(), change.map) << "seed " << seed;
    }
    // Levels 3 and 4 draw from the whole set again, not from what level 2 left.
    EXPECT_EQ(refillPairs.size(), 6u);
}

TEST(ProceduralLevelFlowTest, EasyHardFlowAlternatesAndDrawsRecipesPerDifficulty) {
    Authoring a;
    for (int i = 0; i < 5; ++i) a.AddMap("Map" + std::to_string(i));
    const Recipe* easy1 = a.AddRecipe("Easy1", {{ItemType::Carrot, 8}});
    const Recipe* easy2 = a.AddRecipe("Easy2", {{ItemType::Tomato, 6}});
    const Recipe* hard1 = a.AddRecipe("Hard1", {{ItemType::Pepper, 20}, {ItemType::Lettuce, 9}});
    a.AddSetting(Difficulty::Easy, 2, {easy1, easy2});
    a.AddSetting(Difficulty::Medium, 5, {});  // unused: an empty pool is no problem
    a.AddSetting(Difficulty::Hard, 10, {hard1});
    a.flow.difficultyFlow = {Difficulty::Easy, Difficulty::Hard};
    a.AddLevels(5);

    engine::log::Capture log;
    const auto outcome = a.flow.RandomizeLevels(7);
    ASSERT_FALSE(outcome.error) << *outcome.error;
    ASSERT_EQ(outcome.changes.size(), 5u);
    // The difficulty flow has two entries for five levels, so it starts over at levels 2 and 4.
    const Difficulty expected[] = {Difficulty::Easy, Difficulty::Hard, Difficulty::Easy,
                                   Difficulty::Hard, Difficulty::Easy};
    for (int i = 0; i < 5; ++i) {
        const auto& change = outcome.changes[i];
        EXPECT_EQ(change.difficulty, expected[i]);
        EXPECT_EQ(change.level->Name(),
                  "Level" + std::to_string(i) + "_" + std::string(DifficultyName(expected[i])));
        const bool easyRecipe = change.recipe == easy1 || change.recipe == easy2;
        EXPECT_EQ(easyRecipe, expected[i] == Difficulty::Easy) << change.recipe->Name();
    }
    // Both easy recipes before either repeats.
    EXPECT_NE(outcome.changes[0].recipe, outcome.changes[2].recipe);
    // The pools were filled once at the start, and each again whenever it ran dry.
    EXPECT_EQ(log.Count(engine::log::Level::Info, "RESET LIST None"), 1);
    // A refill comes as soon as the last entry is taken, not at the next draw. Hard therefore
    // counts 2: its only recipe goes to levels 1 and 3, and the pool is filled after level 3
    // although no Hard level follows. The five maps are used up by the fifth level in the same
    // way, which gives the one refill under None. Changing the number of levels, maps or recipes
    // changes these counts.
    EXPECT_EQ(log.Count(engine::log::Level::Info, "RESET LIST Easy"), 1);  // after level 2
    EXPECT_EQ(log.Count(engine::log::Level::Info, "RESET LIST Hard"), 2);  // after 1 and 3
    EXPECT_EQ(log.Count(engine::log::Level::Info, "RESET LIST Medium"), 0);
}

// Two levels share a pool of two recipes, so each run uses both recipes once and each seed tests
// both limits on the useless kinds.
TEST(ProceduralLevelFlowTest, UselessKindsAndMovesFollowTheTable) {
    std::set<std::size_t> counts;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        Authoring a;
        a.AddMap("M");
        const Recipe* two = a.AddRecipe("Two", {{ItemType::Carrot, 10}, {ItemType::Tomato, 8}});
        // Both recipes need 18 ingredients.
        const Recipe* three = a.AddRecipe(
            "Three", {{ItemType::Carrot, 6}, {ItemType::Tomato, 6}, {ItemType::Pepper, 6}});
        a.AddSetting(Difficulty::Easy, 5, {two, three});
        a.flow.difficultyFlow = {Difficulty::Easy};
        a.AddLevels(2);
        const auto outcome = a.flow.RandomizeLevels(seed);
        ASSERT_FALSE(outcome.error) << *outcome.error;
        for (const auto& change : outcome.changes) {
            const auto& useless = change.useless;
            EXPECT_LE(useless.size(), change.recipe == two ? 2u : 1u);
            std::set<ItemType> distinct(useless.begin(), useless.end());
            EXPECT_EQ(distinct.size(), useless.size());
            EXPECT_EQ(distinct.count(ItemType::None) + distinct.count(ItemType::BonusItem), 0u);
            if (change.recipe == two) counts.insert(useless.size());
            const auto composition = change.recipe->Composition();
            // Both recipes total 18 and the factor is 5, so only the kinds change the result. The
            // two-kind recipe gives 36 / 5 = 7.2, so 7 moves, without useless kinds, and 18 * 8 /
            // 5 = 28.8, so 29, with two. The -1 makes the comparison fail if MoveCount has no
            // value.
            EXPECT_EQ(change.moves,
                      ProceduralLevelFlow::MoveCount(static_cast<int>(composition.size()), 18,
                                                     static_cast<int>(useless.size()), 5)
                          .value_or(-1))
                << "seed " << seed;
            EXPECT_EQ(change.level->UselessObj(), useless);
            EXPECT_EQ(change.level->GameMoves(), change.moves);
            EXPECT_EQ(change.level->LevelRecipe(), change.recipe);
        }
    }
    // Equality asks for more than the upper limit above: zero, one and two useless kinds must each
    // have occurred with the two-kind recipe.
    EXPECT_EQ(counts, (std::set<std::size_t>{0, 1, 2}));
}

TEST(ProceduralLevelFlowTest, SameSeedSameLevelsAndNewSeeds) {
    // Each run builds its own assets, so the second does not start from levels that the first has
    // renamed. The outcome is turned into text because the assets it points at are freed when the
    // lambda returns.
    const auto run = [](std::uint64_t seed) {
        Authoring a;
        for (int i = 0; i < 4; ++i) a.AddMap("Map" + std::to_string(i));
        std::vector<const Recipe*> pool;
        for (int i = 0; i < 3; ++i)
            pool.push_back(a.AddRecipe("R" + std::to_string(i),
                                       {{ItemType::Carrot, 10 + i}, {ItemType::Lettuce, 4}}));
        a.AddSetting(Difficulty::Medium, 3, pool);
        a.flow.difficultyFlow = {Difficulty::Medium};
        a.AddLevels(8);
        const auto outcome = a.flow.RandomizeLevels(seed);
        std::vector<std::string> lines;
        for (const auto& c : outcome.changes) {
            std::string useless;
            for (ItemType kind : c.useless) useless += std::string(game::ItemTypeName(kind)) + ",";
            lines.push_back(c.newName + " " + c.map->Name() + " " + c.recipe->Name() + " " +
                            std::to_string(c.moves) + " " + useless + " " +
                            std::to_string(c.level->Seed()));
            EXPECT_EQ(c.seed, c.level->Seed());
            EXPECT_NE(c.seed, 12345);
        }
        return lines;
    };
    const auto first = run(99);
    // Without this check, two runs that changed nothing would compare as equal. The lambda cannot
    // use ASSERT macros itself, since gtest allows them only in functions that return void.
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(run(99), first);
    EXPECT_NE(run(100), first);
}

struct FailureCase {
    const char* label;
    // Breaks one thing in an otherwise valid Authoring. A plain function pointer is enough because
    // the lambdas in the table capture nothing.
    void (*setUp)(Authoring&);
    std::size_t rewritten;  // positions rewritten before the stop
    const char* mentions;   // the asset the error names
};

class RandomizeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(RandomizeFailure, StopsAtTheLevelAndKeepsTheOnesBefore) {
    const FailureCase& c = GetParam();
    Authoring a;
    a.AddMap("M1");
    a.AddMap("M2");
    a.AddSetting(Difficulty::Easy, 2, {a.AddRecipe("E", {{ItemType::Carrot, 8}})});
    a.AddSetting(Difficulty::Hard, 4, {a.AddRecipe("H", {{ItemType::Pepper, 12}})});
    a.flow.difficultyFlow = {Difficulty::Easy, Difficulty::Hard};
    a.AddLevels(3);
    // AddMap gives this map an owner, and pop_back then takes it out of the flow so that no draw
    // can return it. A level that still points at it has therefore not been given a new map. The
    // pop_back has to follow before another AddMap, while this map is the last entry.
    const MapSetting* untouchedMap = a.AddMap("Untouched");
    a.flow.maps.pop_back();
    for (auto& level : a.levels) level->_map = untouchedMap;
    // Comes last because the cases change or remove entries that must already exist, such as
    // settings[1] and recipes[1].
    c.setUp(a);

    const auto outcome = a.flow.RandomizeLevels(3);
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.error->find(c.mentions), std::string::npos) << *outcome.error;
    ASSERT_EQ(outcome.changes.size(), c.rewritten);
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        const LevelData& level = *a.levels[i];
        if (i < c.rewritten) {
            EXPECT_NE(level.Map(), untouchedMap);
            continue;
        }
        // The failing level and those after it are left exactly as they were.
        EXPECT_EQ(level.Name(), "Level" + std::to_string(i) + "_Old");
        EXPECT_EQ(level.Map(), untouchedMap);
        EXPECT_EQ(level.Seed(), 12345);
        EXPECT_EQ(level.GameMoves(), 30);
    }
}

// Level 0 is Easy and level 1 is Hard, so a broken Hard setting lets one level through, while an
// empty map pool or an empty flow stops the run before the first. MovesBelowOne combines factor 30
// with a single ingredient: 1 / 30 rounds to 0 moves, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomizeFailure,
    testing::Values(
        FailureCase{"EmptyMapPool", [](Authoring& a) { a.flow.maps.clear(); }, 0,
                    "flow \"TestFlow\": the map pool"},
        FailureCase{"EmptyFlow", [](Authoring& a) { a.flow.difficultyFlow.clear(); }, 0,
                    "difficultyFlow is empty"},
        FailureCase{"MissingDifficulty",
                    [](Authoring& a) { a.flow.difficultySettings.erase(Difficulty::Hard); }, 1,
                    "no difficulty setting for Hard"},
        FailureCase{"EmptyRecipePoolOfAUsedDifficulty",
                    [](Authoring& a) { a.settings[1]->recipes.clear(); }, 1,
                    "difficulty setting \"HardSetting\": its recipe list is empty"},
        FailureCase{"FactorZero", [](Authoring& a) { a.settings[1]->difficultyFactor = 0; }, 1,
                    "difficultyFactor is 0, but must be 2 to 30"},
        FailureCase{"MovesBelowOne",
                    [](Authoring& a) {
                        a.settings[1]->difficultyFactor = 30;
                        a.recipes[1]->_composition = {{ItemType::Pepper, 1}};
                    },
                    1, "level 1 \"Level1_Old\""}),
    [](const auto& info) { return std::string(info.param.label); });

// Level_1_Easy and Level_2 both keep only Level and become Level_Medium. The pair gives a single
// warning, which quotes the names from before the run as well as the shared new one.
TEST(ProceduralLevelFlowTest, WarnsWhenARenameMakesTwoLevelsShareAName) {
    Authoring a;
    a.AddMap("M");
    a.AddSetting(Difficulty::Medium, 2, {a.AddRecipe("R", {{ItemType::Carrot, 8}})});
    a.flow.difficultyFlow = {Difficulty::Medium};
    a.AddLevel("Level_1_Easy");
    a.AddLevel("Level_2");
    a.AddLevel("Other_Easy");
    // Listed twice: one asset, rewritten twice, shares its name with nobody.
    a.flow.levelData.push_back(a.levels[2].get());
    const auto outcome = a.flow.RandomizeLevels(5);
    ASSERT_FALSE(outcome.error) << *outcome.error;
    // Changes are counted per list position, not per asset: the third level is rewritten at
    // positions 2 and 3, and its second renaming gives Other_Medium again.
    EXPECT_EQ(outcome.changes.size(), 4u);
    EXPECT_EQ(a.levels[0]->Name(), "Level_Medium");
    EXPECT_EQ(a.levels[1]->Name(), "Level_Medium");
    EXPECT_EQ(a.levels[2]->Name(), "Other_Medium");
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings[0].find("level 0 \"Level_1_Easy\""), std::string::npos)
        << outcome.warnings[0];
    EXPECT_NE(outcome.warnings[0].find("level 1 \"Level_2\""), std::string::npos);
    EXPECT_NE(outcome.warnings[0].find("\"Level_Medium\""), std::string::npos);
}

// Ten levels use up ten maps, so a run yields one ordering out of 10! = 3,628,800. Map0 to Map9
// are equally long, so different orders stay different when the names are joined without a
// separator.
TEST(ProceduralLevelFlowTest, ClockSeededRunsDrawDifferently) {
    const auto mapOrder = [] {
        Authoring a;
        for (int i = 0; i < 10; ++i) a.AddMap("Map" + std::to_string(i));
        a.AddSetting(Difficulty::Easy, 2, {a.AddRecipe("R", {{ItemType::Carrot, 8}})});
        a.flow.difficultyFlow = {Difficulty::Easy};
        a.AddLevels(10);
        const auto outcome = a.flow.RandomizeLevels();
        std::string order;
        for (const auto& c : outcome.changes) order += c.map->Name();
        return order;
    };
    // Two equal orders of ten maps would happen once in 3.6 million runs.
    EXPECT_NE(mapOrder(), mapOrder());
}

}  // namespace
