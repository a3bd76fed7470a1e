/*
 * Tests the reader of level flows and difficulty settings, which works on top of an AssetDatabase.
 * The order is fixed: the database loads the folder first, then FlowReader reads the same folder
 * and resolves level, map and recipe names against it. The results hold pointers to the database's
 * own objects, so the tests compare addresses and keep the database alive beside the reader. The
 * shipped flow is checked as it stands; the other tests write small files into a copy of the good
 * tree and check either the fields read or the first error and its place.
 */
#include "game/content/flow_reader.h"

#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::Difficulty;
using game::content::AssetDatabase;
using game::content::FlowReader;
using game::content::LoadError;

std::string Describe(const std::vector<LoadError>& errors) {
    std::string text;
    for (const LoadError& e : errors) text += "\n  " + e.ToString();
    return text;
}

TEST(FlowReaderTest, TheShippedFlowCoversTheMainLevelList) {
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(BELT_TEST_ASSETS_DIR).empty()) << Describe(db.Errors());
    FlowReader flows;
    ASSERT_TRUE(flows.LoadAll(BELT_TEST_ASSETS_DIR, db).empty()) << Describe(flows.Errors());
    // Exactly one flow is expected, which also makes the front() below valid.
    ASSERT_EQ(flows.Flows().size(), 1u);
    const game::ProceduralLevelFlow& flow = *flows.Flows().front();
    const auto main = db.MainLevels().LevelDatas();
    // Compares pointers in order: the flow must name the same level objects as the main list, in
    // the same sequence, with none left out or repeated.
    EXPECT_EQ(flow.levelData, std::vector<game::LevelData*>(main.begin(), main.end()));
    EXPECT_FALSE(flow.maps.empty());
    // The loop divides by this size to repeat the pattern, so it must not be zero. With a pattern
    // of three, level index 4 takes entry 1.
    ASSERT_FALSE(flow.difficultyFlow.empty());
    for (std::size_t i = 0; i < flow.levelData.size(); ++i) {
        // The flow keeps the shipped names, so regenerating renames nothing.
        const Difficulty d = flow.difficultyFlow[i % flow.difficultyFlow.size()];
        EXPECT_EQ(game::ProceduralLevelFlow::GeneratedName(flow.levelData[i]->Name(), d),
                  flow.levelData[i]->Name());
        // Has to hold before at() is called, which would throw for a difficulty without a setting.
        ASSERT_EQ(flow.difficultySettings.count(d), 1u);
        EXPECT_FALSE(flow.difficultySettings.at(d)->Recipes().empty());
    }
}

TEST(FlowReaderTest, ReadsEveryField) {
    test::TempAssets assets(test::GoodTree());
    // The two files use both ends of the accepted factor range, 30 and 2. Naming RecipeA twice
    // shows that repeats are kept.
    assets.Write("difficulties/hard.toml",
                 "name = \"HardOnes\"\ndifficulty = \"Hard\"\ndifficultyFactor = 30\n"
                 "recipes = [\"RecipeA\", \"RecipeA\"]\n");
    // Leaves out the difficulty on purpose: the reader must then take it as Easy, as checked
    // below.
    assets.Write("difficulties/easy.toml", "name = \"EasyOnes\"\ndifficultyFactor = 2\n");
    assets.Write("flows/f.toml",
                 "name = \"F\"\nlevelData = [\"Alpha\", \"Alpha\"]\nmaps = [\"MapA\"]\n"
                 "difficultyFlow = [\"Hard\", \"Easy\"]\n"
                 "difficultySettings = { Hard = \"HardOnes\", Easy = \"EasyOnes\" }\n");
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(assets.Dir()).empty()) << Describe(db.Errors());
    FlowReader flows;
    ASSERT_TRUE(flows.LoadAll(assets.Dir(), db).empty()) << Describe(flows.Errors());

    const game::DifficultySetting* hard = flows.FindDifficultySetting("HardOnes");
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->DifficultyLevel(), Difficulty::Hard);
    EXPECT_EQ(hard->DifficultyFactor(), 30);
    // The parentheses build a vector of two equal pointers, one for each mention in the file.
    EXPECT_EQ(hard->Recipes(), (std::vector<const game::Recipe*>(2, db.FindRecipe("RecipeA"))));
    EXPECT_EQ(flows.FindDifficultySetting("EasyOnes")->DifficultyLevel(), Difficulty::Easy);

    const game::ProceduralLevelFlow* flow = flows.FindFlow("F");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->levelData, (std::vector<game::LevelData*>(2, db.FindLevel("Alpha"))));
    EXPECT_EQ(flow->maps, (std::vector<const game::MapSetting*>{db.FindMap("MapA")}));
    EXPECT_EQ(flow->difficultyFlow, (std::vector<Difficulty>{Difficulty::Hard, Difficulty::Easy}));
    // The flow must point at the same setting object that the lookup by name returns, not at a
    // second one.
    EXPECT_EQ(flow->difficultySettings.at(Difficulty::Hard), hard);
    EXPECT_EQ(flow->SourceFile(), assets.Path("flows/f.toml"));
}

struct BadCase {
    const char* label;
    const char* file;
    const char* text;
    // The line the error must carry, counted from 1; 0 stands for an error with no line, such as a
    // missing field.
    int line;
    // The whole message, with two exceptions: "<easy>" stands for the path of easy.toml, and a
    // text that ends in ": " is only the start of the message.
    const char* message;
};

class BadFlowAsset : public testing::TestWithParam<BadCase> {};

TEST_P(BadFlowAsset, IsRefusedWithItsPlace) {
    const BadCase& c = GetParam();
    test::TempAssets assets(test::GoodTree());
    // A valid setting present in each case, so that a bad file can clash with its name or refer to
    // it under the wrong difficulty.
    assets.Write("difficulties/easy.toml",
                 "name = \"EasyOnes\"\ndifficulty = \"Easy\"\ndifficultyFactor = 4\n");
    assets.Write(c.file, c.text);
    AssetDatabase db;
    // The database must accept the folder although a flow or setting in it is bad: reporting those
    // is left to the reader.
    ASSERT_TRUE(db.LoadAll(assets.Dir()).empty()) << Describe(db.Errors());
    FlowReader flows;
    const auto errors = flows.LoadAll(assets.Dir(), db);
    ASSERT_FALSE(errors.empty());
    std::string message = c.message;
    // The temporary folder's path is known only at run time, so it can't stand in the table. The 6
    // is the length of the placeholder.
    if (const auto at = message.find("<easy>"); at != std::string::npos)
        message.replace(at, 6, assets.Path("difficulties/easy.toml"));
    // A syntax error ends with the parser's own words.
    const LoadError& first = errors.front();
    // Only the first error is compared, so a bad file may cause further ones after it.
    EXPECT_EQ(first.file, assets.Path(c.file));
    EXPECT_EQ(first.line, c.line) << Describe(errors);
    if (message.ends_with(": "))
        EXPECT_TRUE(first.message.starts_with(message)) << first.message;
    else
        EXPECT_EQ(first.message, message);
    // A refused asset must not be found by name either, so no caller can pick up a half-read one.
    EXPECT_EQ(flows.FindFlow("Bad"), nullptr);
    EXPECT_EQ(flows.FindDifficultySetting("Bad"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFlowAsset,
    testing::Values(
        BadCase{"FactorZero", "difficulties/bad.toml", "name = \"Bad\"\n\ndifficultyFactor = 0\n",
                3, "field \"difficultyFactor\" is 0, but must be 2 to 30"},
        BadCase{"FactorAboveThirty", "difficulties/bad.toml",
                "name = \"Bad\"\ndifficultyFactor = 31\n", 2,
                "field \"difficultyFactor\" is 31, but must be 2 to 30"},
        BadCase{"FactorOne", "difficulties/bad.toml", "name = \"Bad\"\ndifficultyFactor = 1\n", 2,
                "field \"difficultyFactor\" is 1, but must be 2 to 30"},
        BadCase{"FactorMissing", "difficulties/bad.toml", "name = \"Bad\"\n", 0,
                "missing field \"difficultyFactor\" (an integer from 2 to 30)"},
        BadCase{"DifficultyNone", "difficulties/bad.toml",
                "name = \"Bad\"\ndifficulty = \"None\"\ndifficultyFactor = 3\n", 2,
                "unknown difficulty \"None\" (expected Easy, Medium or Hard)"},
        BadCase{"UnknownRecipe", "difficulties/bad.toml",
                "name = \"Bad\"\ndifficultyFactor = 3\nrecipes = [\n  \"RecipeA\",\n  "
                "\"Nope\",\n]\n",
                5, "no recipe named \"Nope\""},
        BadCase{"DuplicateSettingName", "difficulties/other.toml",
                "name = \"EasyOnes\"\ndifficultyFactor = 3\n", 1,
                "duplicate difficulty setting name \"EasyOnes\" (already used by "
                "<easy>)"},
        BadCase{"UnknownLevel", "flows/bad.toml",
                "name = \"Bad\"\nlevelData = [\"Alpha\", \"Omega\"]\n", 2,
                "no level named \"Omega\""},
        BadCase{"UnknownMap", "flows/bad.toml", "name = \"Bad\"\nmaps = [\"MapZ\"]\n", 2,
                "no map named \"MapZ\""},
        BadCase{"UnknownDifficultyInFlow", "flows/bad.toml",
                "name = \"Bad\"\ndifficultyFlow = [\"Easy\",\n  \"Extreme\"]\n", 3,
                "unknown difficulty \"Extreme\" (expected Easy, Medium or Hard)"},
        BadCase{"SettingOfAnotherDifficulty", "flows/bad.toml",
                "name = \"Bad\"\n[difficultySettings]\nHard = \"EasyOnes\"\n", 3,
                "difficultySettings.Hard names \"EasyOnes\", whose difficulty is Easy"},
        BadCase{"UnknownSettingKey", "flows/bad.toml",
                "name = \"Bad\"\n[difficultySettings]\nExpert = \"EasyOnes\"\n", 3,
                "unknown difficulty \"Expert\" in difficultySettings (expected Easy, Medium or "
                "Hard)"},
        BadCase{"MissingSetting", "flows/bad.toml",
                "name = \"Bad\"\ndifficultySettings = { Easy = \"Gone\" }\n", 2,
                "no difficulty setting named \"Gone\""},
        BadCase{"UnknownField", "flows/bad.toml", "name = \"Bad\"\nlevels = []\n", 2,
                "unknown field \"levels\""},
        BadCase{"SyntaxError", "flows/bad.toml", "name = \"Bad\"\nmaps = [\n", 2,
                "TOML syntax error: "}),
    [](const auto& info) { return std::string(info.param.label); });

// The factor 0 refuses the setting, and the flow that uses it must go with it instead of being
// kept without one.
TEST(FlowReaderTest, AFlowOnARefusedSettingIsRefusedToo) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("difficulties/easy.toml", "name = \"EasyOnes\"\ndifficultyFactor = 0\n");
    assets.Write("flows/f.toml", "name = \"F\"\ndifficultySettings = { Easy = \"EasyOnes\" }\n");
    AssetDatabase db;
    db.LoadAll(assets.Dir());
    FlowReader flows;
    const auto errors = flows.LoadAll(assets.Dir(), db);
    ASSERT_EQ(errors.size(), 2u) << Describe(errors);
    // The setting's error comes first and the flow's second. The flow's message says "was refused"
    // and leads to the setting's file, unlike the "no difficulty setting named" text for a name
    // that no file defines.
    EXPECT_EQ(errors[1], (LoadError{assets.Path("flows/f.toml"), 2,
                                    "difficulty setting \"EasyOnes\" was refused (see " +
                                        assets.Path("difficulties/easy.toml") + ")"}));
    EXPECT_EQ(flows.FindFlow("F"), nullptr);
}

}  // namespace
