/*
 * Loads whole asset folders through AssetDatabase and checks both what it holds afterwards and
 * which errors it hands back. Most tests start from a temporary folder based on the good tree,
 * spoil or add a file, call LoadAll, and then query the same database by name. LoadAll has to come
 * first, because the Find, MainLevels, LevelListEntries and LevelRefusal queries answer from the
 * latest load. The tests also pin down how errors spread: a fault in one file refuses whatever
 * depends on it, while unrelated assets still load.
 */
#include "game/content/asset_database.h"

#include "engine/prefs/prefs.h"
#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using game::ItemType;
using game::content::AssetDatabase;
using game::content::LoadError;

// Starts each error on a new line, so the list stands below the assertion's own text in a failure
// report. An empty list gives an empty string.
std::string Describe(const std::vector<LoadError>& errors) {
    std::string text;
    for (const LoadError& e : errors) text += "\n  " + e.ToString();
    return text;
}

TEST(LoadErrorTest, PrintsFileLineAndMessage) {
    EXPECT_EQ((LoadError{"levels/a.toml", 4, "unknown field \"x\""}).ToString(),
              "levels/a.toml:4: unknown field \"x\"");
    EXPECT_EQ((LoadError{"stray.json", 0, "unknown asset file"}).ToString(),
              "stray.json: unknown asset file");
}

// Checks the real content against limits tighter than the loader's own, so a level that loads
// without an error can still fail here.
TEST(AssetDatabaseTest, ShippedAssetsLoadCleanly) {
    AssetDatabase db;
    const auto errors = db.LoadAll(BELT_TEST_ASSETS_DIR);
    EXPECT_TRUE(errors.empty()) << Describe(errors);
    // The later loop would pass without checking anything on an empty list, so the count is
    // asserted first.
    ASSERT_GE(db.MainLevels().Count(), 3);
    for (const game::LevelData* level : db.MainLevels().LevelDatas()) {
        // This has to be an ASSERT: the next two lines dereference the map, and an EXPECT would
        // carry on into a null pointer. The recipe below is guarded for the same reason.
        ASSERT_NE(level->Map(), nullptr) << level->Name();
        EXPECT_NE(level->Map()->LevelLD(), nullptr) << level->Name();
        EXPECT_NE(level->Map()->LevelZoom(), nullptr) << level->Name();
        ASSERT_NE(level->LevelRecipe(), nullptr) << level->Name();
        EXPECT_NE(level->GetBlockSetting(), nullptr) << level->Name();
        // The loader takes 1 to 999 moves, as the OutOfRange and EndlessMoves cases show; shipped
        // levels must stay within 8 to 30.
        EXPECT_GE(level->GameMoves(), 8);
        EXPECT_LE(level->GameMoves(), 30);
        const auto composition = level->LevelRecipe()->Composition();
        // An empty recipe is no load error, as RecipeBare in the good tree shows, so a shipped
        // level without ingredients would be caught only here.
        EXPECT_GE(composition.size(), 1u);
        EXPECT_LE(composition.size(), 3u);
    }
}

// The play-testing summary (`belt-bistro simulate --json`) is kept beside the level list; it is
// not an asset. Only that one file is let through: the same name elsewhere is still a stray.
TEST(AssetDatabaseTest, TheSimulationSummaryBesideTheLevelListIsNoAsset) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("difficulty.json", "{\"levels\": {}}\n");
    AssetDatabase db;
    // The returned list is used up inside the condition, so the failure text reads the same errors
    // back through Errors().
    EXPECT_TRUE(db.LoadAll(assets.Dir()).empty()) << Describe(db.Errors());

    // One stray has the permitted name in the wrong folder, the other a similar name in the right
    // folder. A match on the name alone or on a prefix would let one of them through.
    assets.Write("levels/difficulty.json", "{}\n");
    assets.Write("difficulties.json", "{}\n");
    const auto errors = db.LoadAll(assets.Dir());
    // Three JSON files are present by now, but the permitted difficulty.json at the top must add
    // nothing, which leaves two errors.
    ASSERT_EQ(errors.size(), 2u) << Describe(errors);
    for (const LoadError& e : errors)
        EXPECT_NE(e.message.find("unknown asset file"), std::string::npos);
}

// The values checked here differ from the defaults checked in AbsentFieldsKeepTheirDefaults, for
// example 17 moves against 30 and a minimum link of 3 against 2. A field the loader forgot to read
// would therefore show up.
TEST(AssetDatabaseTest, ReadsEveryFieldAndResolvesNames) {
    AssetDatabase db;
    const auto errors = db.LoadAll(test::GoodTree());
    ASSERT_TRUE(errors.empty()) << Describe(errors);

    game::LevelData* alpha = db.FindLevel("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Name(), "Alpha");
    // A negative seed shows that the sign survives and that seeds are not limited to positive
    // numbers.
    EXPECT_EQ(alpha->Seed(), -17);
    EXPECT_EQ(alpha->MaxEntityUp(), 40);
    EXPECT_EQ(alpha->_itemSettingName, "Ingredients");
    EXPECT_FLOAT_EQ(alpha->TankSpacing(), 1.25f);
    // Compares pointers, not contents: a name in a level file must resolve to the very object the
    // database hands out. LoadedLevelsAreSharedAndMutable depends on this sharing.
    EXPECT_EQ(alpha->GetBlockSetting(), db.FindBlockSetting("FastBelts"));
    EXPECT_FLOAT_EQ(alpha->BlockSpacing(), 0.5f);
    EXPECT_EQ(alpha->_uiftueName, "TutorialA");
    EXPECT_EQ(alpha->Map(), db.FindMap("MapA"));
    EXPECT_EQ(alpha->LevelRecipe(), db.FindRecipe("RecipeA"));
    EXPECT_EQ(alpha->UselessObj(), (std::vector<ItemType>{ItemType::Watermelon, ItemType::Carrot}));
    EXPECT_EQ(alpha->GameMoves(), 17);
    EXPECT_EQ(alpha->MinLink(), 3);
    EXPECT_FLOAT_EQ(alpha->ConveyorSpeed(), 2.0f);

    const game::MapSetting* map = db.FindMap("MapA");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->LevelLD(), nullptr);
    // The layout text is kept with its carriage returns, so code that parses it has to cope with
    // both "\r\n" and "\n" line ends.
    EXPECT_EQ(map->LevelLD()->text, "SR,CR,TR\r\nE,E,E\r\n");
    EXPECT_EQ(map->LevelZoom(), db.FindZoom("ZoomA"));
    EXPECT_FLOAT_EQ(map->StartAcceleration(), 30.5f);
    EXPECT_FLOAT_EQ(map->StartAccelerationTime(), 0.25f);

    const game::ZoomSetting* zoom = db.FindZoom("ZoomA");
    // Exact comparison works for these vectors because 1, -0.5, -2.5 and the other components have
    // exact float representations.
    EXPECT_EQ(zoom->RecipeManagerPosition(), engine::Vec3(1.0f, -0.5f, -2.5f));
    EXPECT_EQ(zoom->CameraXMinMax(), engine::Vec2(-3.0f, 3.0f));
    EXPECT_EQ(zoom->CameraZMinMax(), engine::Vec2(-2.0f, 8.0f));

    // The counts add up to 5 + 3 + 1 = 9 ingredients. The cap cases in board_play_test.cpp quote
    // that total, so changing this recipe changes their expected text too.
    EXPECT_EQ(db.FindRecipe("RecipeA")->Composition(),
              (game::RecipeComposition{
                  {ItemType::Tomato, 5}, {ItemType::Carrot, 3}, {ItemType::Pepper, 1}}));

    EXPECT_FLOAT_EQ(db.FindBlockSetting("FastBelts")->Force(), 0.5f);
    EXPECT_FLOAT_EQ(db.FindBlockSetting("FastBelts")->Acceleration(), 2.0f);

    // FindLevel returns the base type, so the cast is what proves that the file produced a grid
    // level. Width and height are fields of that type only; a plain level that sets them is
    // refused.
    const auto* grid = dynamic_cast<const game::LevelDataGrid*>(db.FindLevel("Grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Width(), 4);
    EXPECT_EQ(grid->Height(), 3);

    EXPECT_EQ(db.MainLevels().Name(), "TestLevels");
    // The tree also holds the level Minimal, which FindLevel finds although it is not listed.
    // Being loaded and being on the main list are separate things.
    EXPECT_EQ(db.MainLevels().LevelDatas().size(), 2u);
    EXPECT_EQ(db.MainLevels().GetLevelData(0), alpha);
    EXPECT_EQ(db.MainLevels().GetLevelData(1), db.FindLevel("Grid"));
    // An unknown name is an ordinary answer of null, so callers have to check the pointer.
    EXPECT_EQ(db.FindLevel("Nobody"), nullptr);
}

// Several defaults are not zero, such as 100 for MaxEntityUp, 30 for GameMoves and 1.4 for
// ConveyorSpeed. An absent field must therefore leave the object's value alone instead of writing
// a zero over it.
TEST(AssetDatabaseTest, AbsentFieldsKeepTheirDefaults) {
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(test::GoodTree()).empty());
    const game::LevelData* level = db.FindLevel("Minimal");
    ASSERT_NE(level, nullptr);
    // A level file that does not ask for the grid type gives a plain level.
    EXPECT_EQ(dynamic_cast<const game::LevelDataGrid*>(level), nullptr);
    EXPECT_EQ(level->Seed(), 0);
    EXPECT_EQ(level->MaxEntityUp(), 100);
    EXPECT_TRUE(level->_itemSettingName.empty());
    EXPECT_EQ(level->TankSpacing(), 0.0f);
    EXPECT_EQ(level->BlockSpacing(), 0.0f);
    EXPECT_TRUE(level->_uiftueName.empty());
    EXPECT_TRUE(level->UselessObj().empty());
    EXPECT_EQ(level->GameMoves(), 30);
    EXPECT_EQ(level->MinLink(), 2);
    EXPECT_FLOAT_EQ(level->ConveyorSpeed(), 1.4f);

    const game::MapSetting* map = db.FindMap("MapBare");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(level->Map(), map);
    EXPECT_FLOAT_EQ(map->StartAcceleration(), 45.0f);
    EXPECT_FLOAT_EQ(map->StartAccelerationTime(), 0.7f);
    const game::ZoomSetting* zoom = db.FindZoom("ZoomBare");
    EXPECT_EQ(map->LevelZoom(), zoom);
    EXPECT_EQ(zoom->RecipeManagerPosition(), engine::Vec3(0.0f));
    EXPECT_EQ(zoom->CameraXMinMax(), engine::Vec2(0.0f));
    EXPECT_EQ(zoom->CameraZMinMax(), engine::Vec2(0.0f));
    // A recipe without a composition loads as an empty one and raises no error.
    EXPECT_TRUE(db.FindRecipe("RecipeBare")->Composition().empty());
    EXPECT_EQ(level->GetBlockSetting(), db.FindBlockSetting("BareBelts"));
    EXPECT_FLOAT_EQ(db.FindBlockSetting("BareBelts")->Force(), 0.4f);
    EXPECT_FLOAT_EQ(db.FindBlockSetting("BareBelts")->Acceleration(), 1.0f);
}

// One row of the error table: a single file to write and one error that must be among those
// reported. Other errors may appear beside it, since a level holding little more than a name also
// lacks fields it needs.
struct BadFileCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char* label;
    std::string file;  // written over the good tree, relative to the asset folder
    // Escapes pass through two readers. "Level\\nTwo" reaches the file as a backslash and an n,
    // and only the TOML parser turns that into the line feed the error reports as 0x0A.
    std::string text;
    // Can differ from the file written: UnknownFolder writes extras/a.toml, but the error names
    // the folder "extras" once.
    std::string errorFile;  // where the error must point
    // Counts from 1, with blank lines included; 0 means the error concerns the file as a whole,
    // such as a missing name.
    int line;
    std::string message;  // part of the message
};

class LoadErrors : public testing::TestWithParam<BadFileCase> {};

// Builds layouts just past a limit. Repeat("E,E\n", 201) is one line over the 200 allowed, and
// 300000 copies of those 4 bytes make 1200000, above the limit of 1048576.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each case gets its own temporary folder and database, so a broken file cannot affect the next
// case.
TEST_P(LoadErrors, NameTheFileAndLineAndLoadTheRest) {
    const BadFileCase& c = GetParam();
    test::TempAssets assets(test::GoodTree());
    assets.Write(c.file, c.text);
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    // File and line must match exactly while the message needs only to contain the expected part.
    // Errors carry the path with the asset folder in front, hence the call to Path.
    const bool found = std::any_of(errors.begin(), errors.end(), [&](const LoadError& e) {
        return e.file == assets.Path(c.errorFile) && e.line == c.line &&
               e.message.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected " << c.errorFile << ":" << c.line << ": ..." << c.message
                       << "\ngot:" << Describe(errors);
    // One bad file never takes the unrelated assets down.
    EXPECT_NE(db.FindLevel("Minimal"), nullptr);
    // A recipe is checked as well as a level, because the cases spoil files in several folders,
    // and neither of these two assets uses the file being spoiled.
    EXPECT_NE(db.FindRecipe("RecipeBare"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadErrors,
    testing::Values(
        BadFileCase{"UnknownFile", "levels/notes.md", "hello", "levels/notes.md", 0,
                    "unknown asset file"},
        BadFileCase{"UnknownFolder", "extras/a.toml", "", "extras", 0, "unknown asset file"},
        BadFileCase{"SyntaxError", "levels/x.toml", "name = \"X\"\ngameMoves = \n", "levels/x.toml",
                    2, "TOML syntax error"},
        BadFileCase{"UnknownField", "levels/x.toml", "name = \"X\"\n\ngameMove = 3\n",
                    "levels/x.toml", 3, "unknown field \"gameMove\""},
        BadFileCase{"WrongTypeInt", "levels/x.toml", "name = \"X\"\nminLink = \"3\"\n",
                    "levels/x.toml", 2, "field \"minLink\" must be an integer, not a string"},
        BadFileCase{"WrongTypeFloat", "levels/x.toml", "name = \"X\"\nconveyorSpeed = true\n",
                    "levels/x.toml", 2, "field \"conveyorSpeed\" must be a number"},
        BadFileCase{"OutOfRange", "levels/x.toml", "name = \"X\"\ngameMoves = 0\n", "levels/x.toml",
                    2, "field \"gameMoves\" is 0, but must be 1 to 999"},
        BadFileCase{"GridFieldOnPlainLevel", "levels/x.toml", "name = \"X\"\nwidth = 4\n",
                    "levels/x.toml", 2, "belongs to grid levels"},
        BadFileCase{"UnknownKindInLevel", "levels/x.toml",
                    "name = \"X\"\nuselessObj = [\n  \"Carrot\",\n  \"Banana\",\n]\n",
                    "levels/x.toml", 4, "unknown ingredient kind \"Banana\""},
        BadFileCase{"UnknownKindInRecipe", "recipes/bad.toml",
                    "name = \"Bad\"\ncomposition = [\n  { kind = \"Kiwi\", count = 2 },\n]\n",
                    "recipes/bad.toml", 3, "unknown ingredient kind \"Kiwi\""},
        BadFileCase{"RepeatedKindInRecipe", "recipes/bad.toml",
                    "name = \"Bad\"\n[[composition]]\nkind = \"Carrot\"\ncount = 2\n"
                    "[[composition]]\nkind = \"Carrot\"\ncount = 3\n",
                    "recipes/bad.toml", 5, "appears twice"},
        BadFileCase{"MissingReference", "levels/x.toml", "name = \"X\"\nmap = \"Nowhere\"\n",
                    "levels/x.toml", 2, "no map named \"Nowhere\""},
        BadFileCase{"MissingZoomReference", "maps/m.toml", "name = \"M\"\nlevelZoom = \"Zz\"\n",
                    "maps/m.toml", 2, "no zoom named \"Zz\""},
        BadFileCase{"DuplicateName", "levels/zz.toml", "name = \"Alpha\"\n", "levels/zz.toml", 1,
                    "duplicate level name \"Alpha\""},
        BadFileCase{"MissingName", "zooms/z.toml", "cameraXMinMax = [1, 2]\n", "zooms/z.toml", 0,
                    "missing field \"name\""},
        BadFileCase{"VectorOfWrongLength", "zooms/z.toml",
                    "name = \"Z\"\ncameraXMinMax = [1, 2, 3]\n", "zooms/z.toml", 2,
                    "must be [2 numbers]"},
        BadFileCase{"LayoutLineTooLong", "layouts/a.txt", "SR,CR\r\nE,E,E\r\n", "layouts/a.txt", 2,
                    "line has 3 cells, more than the 2 of the first line"},
        BadFileCase{"LayoutWithoutLine", "layouts/a.txt", "\r\n\n", "layouts/a.txt", 0, "no line"},
        BadFileCase{"LayoutFileMissing", "maps/m.toml",
                    "name = \"M\"\nlevelLD = \"layouts/none.txt\"\n", "maps/m.toml", 2,
                    "layout text \"layouts/none.txt\" not found"},
        BadFileCase{"LayoutOutsideTheFolder", "maps/m.toml",
                    "name = \"M\"\nlevelLD = \"../a.txt\"\n", "maps/m.toml", 2,
                    "must be relative to the asset folder"},
        BadFileCase{"LongLineOfSpaces", "levels/x.toml", std::string(50000, ' ') + "=\n",
                    "levels/x.toml", 1, "TOML syntax error"},
        BadFileCase{"HugeConveyorSpeed", "levels/x.toml", "name = \"X\"\nconveyorSpeed = 3e38\n",
                    "levels/x.toml", 2, "field \"conveyorSpeed\" is 3e+38, but must be 0.1 to 10"},
        BadFileCase{"FastConveyorSpeed", "levels/x.toml", "name = \"X\"\nconveyorSpeed = 1e6\n",
                    "levels/x.toml", 2, "field \"conveyorSpeed\" is 1e+06, but must be 0.1 to 10"},
        BadFileCase{"StillConveyor", "levels/x.toml", "name = \"X\"\nconveyorSpeed = 0\n",
                    "levels/x.toml", 2, "field \"conveyorSpeed\" is 0, but must be 0.1 to 10"},
        BadFileCase{"HugeBeltForce", "blocks/b.toml", "name = \"B\"\nforce = 1e30\n",
                    "blocks/b.toml", 2, "field \"force\" is 1e+30, but must be 0.05 to 1"},
        BadFileCase{"HugeBeltAcceleration", "blocks/b.toml", "name = \"B\"\nacceleration = 1e9\n",
                    "blocks/b.toml", 2, "field \"acceleration\" is 1e+09, but must be 0 to 60"},
        BadFileCase{"HugeStartBurst", "maps/m.toml", "name = \"M\"\nstartAcceleration = 500\n",
                    "maps/m.toml", 2, "field \"startAcceleration\" is 500, but must be 0 to 60"},
        BadFileCase{"LongStartBurst", "maps/m.toml", "name = \"M\"\nstartAccelerationTime = -1\n",
                    "maps/m.toml", 2, "field \"startAccelerationTime\" is -1, but must be 0 to 10"},
        BadFileCase{"NoCarrierCap", "levels/x.toml", "name = \"X\"\nmaxEntityUp = 0\n",
                    "levels/x.toml", 2, "field \"maxEntityUp\" is 0, but must be 1 to 1000"},
        BadFileCase{"EndlessMoves", "levels/x.toml", "name = \"X\"\ngameMoves = 100000\n",
                    "levels/x.toml", 2, "field \"gameMoves\" is 100000, but must be 1 to 999"},
        BadFileCase{"UnreachableMinLink", "levels/x.toml", "name = \"X\"\nminLink = 1000\n",
                    "levels/x.toml", 2, "field \"minLink\" is 1000, but must be 1 to 20"},
        BadFileCase{"WideTankSpacing", "levels/x.toml", "name = \"X\"\ntankSpacing = 1e20\n",
                    "levels/x.toml", 2, "field \"tankSpacing\" is 1e+20, but must be 0 to 10"},
        BadFileCase{"WideBlockSpacing", "levels/x.toml", "name = \"X\"\nblockSpacing = -3\n",
                    "levels/x.toml", 2, "field \"blockSpacing\" is -3, but must be 0 to 5"},
        BadFileCase{"FarZoom", "zooms/z.toml", "name = \"Z\"\ncameraZMinMax = [-1e9, 3]\n",
                    "zooms/z.toml", 2,
                    "field \"cameraZMinMax\" is -1e+09, but must be -1000 to 1000"},
        BadFileCase{"HugeRecipeCount", "recipes/bad.toml",
                    "name = \"Bad\"\ncomposition = [\n  { kind = \"Carrot\", count = 5000 },\n]\n",
                    "recipes/bad.toml", 3, "field \"count\" is 5000, but must be 1 to 999"},
        BadFileCase{"HugeGrid", "levels/x.toml",
                    "name = \"X\"\ntype = \"LevelDataGrid\"\nwidth = 10000\n", "levels/x.toml", 3,
                    "field \"width\" is 10000, but must be 1 to 200"},
        BadFileCase{"TooManyLayoutLines", "layouts/a.txt", Repeat("E,E\n", 201), "layouts/a.txt",
                    201, "the layout has more than 200 lines; a board is at most 200 x 200 cells"},
        BadFileCase{"TooManyLayoutColumns", "layouts/a.txt", "\n" + Repeat("E,", 200) + "E\n",
                    "layouts/a.txt", 2, "line has 201 cells; a board is at most 200 x 200 cells"},
        BadFileCase{"OversizedLayoutFile", "layouts/a.txt", Repeat("E,E\n", 300000),
                    "layouts/a.txt", 0, "the file has 1200000 bytes, more than the 1048576"},
        BadFileCase{"ControlCharacterInLevelName", "levels/x.toml", "name = \"Level\\nTwo\"\n",
                    "levels/x.toml", 1,
                    "field \"name\" holds the control character 0x0A; names must be printable"},
        BadFileCase{"NulInMapName", "maps/m.toml", "name = \"M\\u0000\"\n", "maps/m.toml", 1,
                    "field \"name\" holds the control character 0x00"},
        BadFileCase{"ListNamesMissingLevel", "level_list.toml",
                    "levels = [\n  \"Alpha\",\n  \"Ghost\",\n]\n", "level_list.toml", 3,
                    "no level named \"Ghost\""}),
    [](const auto& info) { return std::string(info.param.label); });

// Two views of the level list are compared: MainLevels holds only playable levels and closes the
// gaps, while LevelListEntries keeps one entry for each name in the file.
TEST(AssetDatabaseTest, RefusedLevelLeavesTheListButKeepsItsPlaceInTheFile) {
    test::TempAssets assets(test::GoodTree());
    // The broken level comes first so that leaving it out moves the others: Alpha is entry 1 in
    // the file but level 0 in MainLevels.
    assets.Write("level_list.toml", "levels = [\"Broken\", \"Alpha\", \"Grid\"]\n");
    assets.Write("levels/broken.toml",
                 "name = \"Broken\"\nmap = \"MapA\"\nminLink = 1.5\nblockSetting = \"FastBelts\"\n"
                 "levelRecipe = \"RecipeA\"\n");
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindLevel("Broken"), nullptr);
    ASSERT_EQ(db.MainLevels().Count(), 2);
    EXPECT_EQ(db.MainLevels().GetLevelData(0), db.FindLevel("Alpha"));

    const auto entries = db.LevelListEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Broken");
    // A refused level keeps its name and position, but its pointer is null. Code that walks the
    // entries has to test for that.
    EXPECT_EQ(entries[0].level, nullptr);
    EXPECT_EQ(entries[1].level, db.FindLevel("Alpha"));

    // Returns only the cause of the refusal. The list's own note about the omission is among
    // LoadAll's errors but not here.
    const auto refusal = db.LevelRefusal("Broken");
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0].ToString(), assets.Path("levels/broken.toml") +
                                         ":3: field \"minLink\" must be an integer, "
                                         "not a number");
    // An empty result means the level was not refused.
    EXPECT_TRUE(db.LevelRefusal("Alpha").empty());
    // The level's own error, and the list's note that it was left out.
    EXPECT_EQ(errors.size(), 2u) << Describe(errors);
}

// The fault lies two steps away from the level: the layout is unusable, so the map is refused, and
// with it the level.
TEST(AssetDatabaseTest, RefusedMapRefusesItsLevelsAtTheRootCause) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("layouts/a.txt", "SR,CR\nE,E,E\n");
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindMap("MapA"), nullptr);
    EXPECT_EQ(db.FindLevel("Alpha"), nullptr);
    const auto refusal = db.LevelRefusal("Alpha");
    // There is one error for the whole chain, placed at the layout line that has to change, rather
    // than one each for layout, map and level.
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0].file, assets.Path("layouts/a.txt"));
    EXPECT_EQ(refusal[0].line, 2);
    // The message names each asset lost on the way, which ties an error in a layout file back to
    // the level.
    EXPECT_NE(refusal[0].message.find("refuses map \"MapA\" and so level \"Alpha\""),
              std::string::npos)
        << refusal[0].message;
}

// An early mistake must not hide later ones, so the file mixes an unknown field, a wrong type and
// a name that leads nowhere.
TEST(AssetDatabaseTest, CollectsEveryProblemOfAFileInLineOrder) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("levels/x.toml",
                 "name = \"X\"\nbogus = 1\ngameMoves = \"many\"\nmap = \"Nope\"\n");
    AssetDatabase db;
    std::vector<LoadError> errors = db.LoadAll(assets.Dir());
    std::vector<int> lines;
    for (const LoadError& e : errors)
        if (e.file == assets.Path("levels/x.toml")) lines.push_back(e.line);
    // The two missing fields belong to the whole file.
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 2, 3, 4})) << Describe(errors);
}

TEST(AssetDatabaseTest, UnnamedBrokenLevelIsStillTiedToItsListEntry) {
    test::TempAssets assets(test::GoodTree());
    // The second equals sign makes the whole file invalid TOML, even though its name line is well
    // formed. The refusal must still be found under "Alpha".
    assets.Write("levels/alpha.toml", "name = \"Alpha\"\ngameMoves = = 3\n");
    AssetDatabase db;
    // The returned errors are not needed; the test is about looking the refusal up by level name.
    db.LoadAll(assets.Dir());
    const auto refusal = db.LevelRefusal("Alpha");
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0].line, 2);
    EXPECT_NE(refusal[0].message.find("TOML syntax error"), std::string::npos);
}

TEST(AssetDatabaseTest, MissingFolderOrListIsReported) {
    AssetDatabase db;
    // A missing folder gives one error whose file is the folder itself, and no further errors
    // about the files that would be in it.
    auto errors = db.LoadAll("/nonexistent/belt-assets");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "/nonexistent/belt-assets: asset folder not found");

    test::TempAssets assets(test::GoodTree());
    assets.Remove("level_list.toml");
    // The same database is loaded again. Exactly one error shows that the one from the first load
    // is gone, so LoadAll starts afresh each time.
    errors = db.LoadAll(assets.Dir());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), assets.Path("level_list.toml") +
                                        ": the level list file is "
                                        "missing");
    // Without the list no level is offered for play, yet the level files themselves are still read
    // and can be found by name.
    EXPECT_EQ(db.MainLevels().Count(), 0);
    EXPECT_NE(db.FindLevel("Alpha"), nullptr);
}

TEST(AssetDatabaseTest, LoadedLevelsAreSharedAndMutable) {
    // SetUnlocked below writes to the preferences, so an in-memory store is opened first; the test
    // then leaves no progress behind on disk.
    engine::Prefs::OpenInMemory();
    AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(test::GoodTree()).empty());
    game::LevelData* alpha = db.FindLevel("Alpha");
    alpha->Initialize();
    // Initialize was called through FindLevel's pointer and the width is read through the list, so
    // both must lead to one object. The 3 comes from the layout's first line, "SR,CR,TR".
    EXPECT_EQ(db.MainLevels().GetLevelData(0)->Width(), 3);
    // The block setting is shared, so a change made through one level is seen by everything else
    // that uses FastBelts until the next load.
    alpha->GetBlockSetting()->SetAcceleration(0.0f);
    EXPECT_EQ(db.FindBlockSetting("FastBelts")->Acceleration(), 0.0f);
    alpha->SetUnlocked(true);
    // The key contains the level's name, so a renamed level would look for its progress under a
    // different key.
    EXPECT_EQ(engine::Prefs::GetInt("ProgressionData_Alpha__Unlocked"), 1);
    // The store is reached through static functions and would otherwise stay open for later tests
    // in the same process.
    engine::Prefs::Close();
}

// Checking the path's text is not enough: "layouts/a.txt" looks like a path inside the folder, and
// only following the link shows where it ends.
TEST(AssetDatabaseTest, LayoutReachedThroughASymlinkOutsideTheFolderIsRefused) {
    test::TempAssets outside;
    // The content is a valid layout, so the location is the only thing the loader can object to.
    outside.Write("secret.txt", "SR,CR,TR\nE,E,E\n");
    test::TempAssets assets(test::GoodTree());
    // create_symlink fails if something already exists at the new path, so the regular file has to
    // go first.
    assets.Remove("layouts/a.txt");
    std::filesystem::create_symlink(outside.Path("secret.txt"), assets.Path("layouts/a.txt"));
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindMap("MapA"), nullptr);
    const bool refused = std::any_of(errors.begin(), errors.end(), [&](const LoadError& e) {
        return e.ToString() == assets.Path("maps/map_a.toml") +
                                   ":2: layout path \"layouts/a.txt\" must be relative to the "
                                   "asset folder and stay inside it";
    });
    EXPECT_TRUE(refused) << Describe(errors);

    // A link that stays inside the folder is fine.
    assets.Remove("layouts/a.txt");
    // The same text now lies inside the folder, so the two halves of the test differ only in where
    // the link leads.
    assets.Write("layouts/real.txt", "SR,CR,TR\nE,E,E\n");
    std::filesystem::create_symlink(assets.Path("layouts/real.txt"), assets.Path("layouts/a.txt"));
    EXPECT_TRUE(db.LoadAll(assets.Dir()).empty());
    EXPECT_NE(db.FindMap("MapA"), nullptr);
}

// Names taken from asset files can end up in messages, and a raw line feed would split one error
// over two lines. ToString escapes such characters as a backslash, x and two hex digits, so the
// line feed between A and B prints as \x0A, followed by the B.
TEST(AssetDatabaseTest, ControlCharactersArePrintedEscapedOnOneLine) {
    EXPECT_EQ((LoadError{"levels/a.toml", 2, "no level named \"A\nB\x01\""}).ToString(),
              "levels/a.toml:2: no level named \"A\\x0AB\\x01\"");
}

}  // namespace
