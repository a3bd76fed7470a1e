/*
 * Checks how generated level values get into hand-written TOML files, first as pure text edits and
 * then as the replacement of a file on disk. The text tests compare the complete result, so a lost
 * comment, space or line end fails them just as a wrong value does. Generated supplies the values
 * to write. ReplaceTest gives each disk test two temporary folders, one that the writer is bound
 * to and one that it must leave alone.
 */
#include "game/content/level_writer.h"

#include "game/content/asset_database.h"
#include "game/content/temp_assets.h"
#include "game/content/toml_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <toml++/toml.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using game::ItemType;
using game::LevelData;
using game::MapSetting;
using game::Recipe;
using game::content::LevelWriter;
using game::content::TomlEditor;

// A level as generated: new name, seed, map, recipe, moves and useless kinds.
struct Generated {
    // Map and recipe come before the level, which is given their addresses: members are destroyed
    // in reverse order, so both outlive it.
    MapSetting map;
    Recipe recipe;
    LevelData level;
    Generated(const std::string& name, int seed, int moves, std::vector<ItemType> useless) {
        map.SetName("MapNew");
        recipe.SetName("RecipeNew");
        level.SetName(name);
        level.SetSeed(seed);
        level.UpdateValues(&map, &recipe, moves, useless);
        // Repeated so that the level ends up with the requested seed whatever UpdateValues() does
        // to it.
        level.SetSeed(seed);
    }
};

// A value is replaced whole: the three-line uselessObj array shrinks to one line and loses its
// inner comments, and the single-quoted map name comes back in double quotes. Text after a value,
// such as "# tuned by hand", stays, and so do keys the generator does not set, here minLink and
// conveyorSpeed.
TEST(LevelWriterTest, ReplacesOnlyTheGeneratedValues) {
    // Comments, spacing, order, a multi-line array and CR LF line ends all stay as they were.
    const std::string text =
        "# Hand-made start, then generated.\r\n"
        "name   =   \"Level07_Easy\"   # shown in the level list\r\n"
        "seed = 7042\r\n"
        "minLink = 3\r\n"
        "map = 'Map07_Stairs'\r\n"
        "levelRecipe = \"Recipe07_Picnic\"\r\n"
        "uselessObj = [\r\n"
        "    \"Tomato\", # too many tomatoes\r\n"
        "    \"Lettuce\",\r\n"
        "]\r\n"
        "gameMoves = 16 # tuned by hand\r\n"
        "conveyorSpeed = 1.4\r\n";
    const Generated g("Level07_Hard", -99, 21, {ItemType::Pepper});
    EXPECT_EQ(LevelWriter::RewriteLevel(text, "level07.toml", g.level),
              "# Hand-made start, then generated.\r\n"
              "name   =   \"Level07_Hard\"   # shown in the level list\r\n"
              "seed = -99\r\n"
              "minLink = 3\r\n"
              "map = \"MapNew\"\r\n"
              "levelRecipe = \"RecipeNew\"\r\n"
              "uselessObj = [\"Pepper\"]\r\n"
              "gameMoves = 21 # tuned by hand\r\n"
              "conveyorSpeed = 1.4\r\n");
}

// Four keys are missing here. The seed lands after name, map after itemSetting, and uselessObj and
// gameMoves after levelRecipe. Since minLink stays last, the text still ends without a line end.
TEST(LevelWriterTest, AddsMissingKeysAfterTheKeysBeforeThem) {
    const std::string text =
        "name = \"Bonus\"\n"
        "itemSetting = \"Ingredients\"\n"
        "levelRecipe = \"Old\" # the recipe\n"
        "minLink = 2";  // no final line end
    const Generated g("Bonus_Easy", 5, 9, {ItemType::Carrot, ItemType::Watermelon});
    EXPECT_EQ(LevelWriter::RewriteLevel(text, "bonus.toml", g.level),
              "name = \"Bonus_Easy\"\n"
              "seed = 5\n"
              "itemSetting = \"Ingredients\"\n"
              "map = \"MapNew\"\n"
              "levelRecipe = \"RecipeNew\" # the recipe\n"
              "uselessObj = [\"Carrot\", \"Watermelon\"]\n"
              "gameMoves = 9\n"
              "minLink = 2");
}

TEST(LevelWriterTest, NoUselessKindsLeavesAnAbsentListAbsentAndEmptiesAPresentOne) {
    const Generated g("L_Easy", 1, 3, {});
    EXPECT_EQ(LevelWriter::RewriteLevel("name = \"L\"\nseed = 0\nmap = \"A\"\nlevelRecipe = "
                                        "\"B\"\ngameMoves = 4\n",
                                        "l.toml", g.level),
              "name = \"L_Easy\"\nseed = 1\nmap = \"MapNew\"\nlevelRecipe = "
              "\"RecipeNew\"\ngameMoves = 3\n");
    // With the list present, the missing keys are placed around it: seed, map and levelRecipe
    // before it, gameMoves after it.
    EXPECT_EQ(
        LevelWriter::RewriteLevel("name = \"L\"\nuselessObj = [\"Tomato\"]\n", "l.toml", g.level),
        "name = \"L_Easy\"\nseed = 1\nmap = \"MapNew\"\nlevelRecipe = "
        "\"RecipeNew\"\nuselessObj = []\ngameMoves = 3\n");
}

// Parses the result instead of comparing text, so the test accepts whichever valid TOML escape the
// writer picks.
TEST(LevelWriterTest, NamesThatNeedEscapesReadBackUnchanged) {
    for (const std::string name : {"Quote\"d", "Back\\slash", "Tab\tbed", "Ünïcode_✓"}) {
        const Generated g(name, 1, 3, {});
        const std::string text = LevelWriter::RewriteLevel("name = \"X\"\n", "x.toml", g.level);
        const toml::table table = toml::parse(text);
        EXPECT_EQ(table["name"].value_or(std::string()), name) << text;
    }
}

TEST(LevelWriterTest, RenamesListEntriesAtOnceAndKeepsTheRest) {
    const std::string text =
        "name = \"MainLevels\"\n"
        "levels = [\n"
        "    \"A_Easy\", # first\n"
        "    \"B_Hard\",\n"
        "    'C_Easy',\n"
        "    \"A_Easy\",\n"
        "]\n";
    // A swap: each entry is renamed once, never twice.
    const LevelWriter::Renames renames{{"A_Easy", "A_Hard"}, {"B_Hard", "B_Easy"}};
    // Both "A_Easy" entries change, as renaming goes by value and not by position. 'C_Easy' has no
    // new name and even keeps its single quotes.
    EXPECT_EQ(LevelWriter::RenameLevels(text, "list.toml", "levels", renames),
              "name = \"MainLevels\"\n"
              "levels = [\n"
              "    \"A_Hard\", # first\n"
              "    \"B_Easy\",\n"
              "    'C_Easy',\n"
              "    \"A_Hard\",\n"
              "]\n");
    // A rename that matches no entry must give back the text byte for byte.
    EXPECT_EQ(LevelWriter::RenameLevels(text, "list.toml", "levels", {{"Z", "Y"}}), text);
}

// In TOML, a key written below a table header belongs to that table. The new maps key therefore
// has to go above [difficultySettings]; appended at the end of the text it would become one of the
// table's keys.
TEST(LevelWriterTest, EditsTopLevelKeysAboveATableHeader) {
    TomlEditor editor(
        "name = \"Flow\"\nlevelData = [\"A\", \"B\"] # list\n\n[difficultySettings]\nEasy = "
        "\"A\"\n",
        "flow.toml");
    // The result counts the renamed strings. Only the "A" inside levelData counts; the one under
    // Easy stays.
    EXPECT_EQ(editor.RenameStrings("levelData", {{"A", "A2"}}), 1);
    editor.Set("maps", "[\"M\"]");
    EXPECT_EQ(editor.Text(),
              "name = \"Flow\"\nlevelData = [\"A2\", \"B\"] # list\nmaps = [\"M\"]\n\n"
              "[difficultySettings]\nEasy = \"A\"\n");
    // The table's own keys are no top-level values.
    EXPECT_FALSE(editor.Has("Easy"));
}

class ReplaceTest : public ::testing::Test {
protected:
    test::TempAssets outside;
    test::TempAssets assets;
    // Must stay below assets: members are initialised in the order of declaration, and this one
    // reads assets.Dir().
    LevelWriter writer{assets.Dir()};
};

TEST_F(ReplaceTest, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    assets.Write("levels/a.toml", "name = \"A\"\n");
    ::chmod(assets.Path("levels/a.toml").c_str(), 0640);
    // An empty optional means success; otherwise it holds the error text.
    EXPECT_EQ(writer.Replace(assets.Path("levels/a.toml"), "name = \"B\"\n"), std::nullopt);
    EXPECT_EQ(LevelWriter::Read(assets.Path("levels/a.toml")), "name = \"B\"\n");
    // The new content must carry over the old file's mode 0640, not the default mode of a newly
    // created file.
    EXPECT_EQ(fs::status(assets.Path("levels/a.toml")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(assets.Dir() / "levels")) {
        (void)entry;
        ++files;
    }
    // Counts the folder's entries, so a temporary file left beside a.toml would make it 2.
    EXPECT_EQ(files, 1);
}

TEST_F(ReplaceTest, NeverWritesOutsideTheAssetFolder) {
    outside.Write("victim.toml", "name = \"Victim\"\n");
    fs::create_directories(assets.Dir() / "levels");
    fs::create_symlink(outside.Path("victim.toml"), assets.Dir() / "levels" / "link.toml");
    fs::create_directory_symlink(outside.Dir(), assets.Dir() / "elsewhere");
    // The third path climbs from levels past the asset folder into the system's temporary
    // directory, where both test folders lie side by side, and down into the other one. It begins
    // with the asset folder's own path, so comparing prefixes of the unresolved path would let it
    // through.
    const fs::path attempts[] = {
        assets.Dir() / "levels" / "link.toml",       // a link to a file outside
        assets.Dir() / "elsewhere" / "victim.toml",  // through a linked folder
        assets.Dir() / "levels" / ".." / ".." / outside.Dir().filename() / "victim.toml",
        outside.Path("victim.toml"),  // plainly outside
    };
    for (const fs::path& attempt : attempts) {
        const auto error = writer.Replace(attempt, "name = \"Owned\"\n");
        ASSERT_TRUE(error) << attempt;
        EXPECT_NE(error->find("outside the asset folder"), std::string::npos) << *error;
    }
    EXPECT_EQ(LevelWriter::Read(outside.Path("victim.toml")), "name = \"Victim\"\n");
    // The refused link itself must also survive, and not be swapped for a regular file.
    EXPECT_TRUE(fs::is_symlink(assets.Dir() / "levels" / "link.toml"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(outside.Dir())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);  // no temporary file either
}

// A link is fine as long as its target lies in the folder. The new text must go to real.toml;
// renaming a temporary file over alias.toml would destroy the link and leave the target with its
// old text.
TEST_F(ReplaceTest, ALinkInsideTheFolderWritesItsTarget) {
    assets.Write("levels/real.toml", "name = \"A\"\n");
    // A relative target is resolved from the link's own folder, hence no "levels/" here.
    fs::create_symlink("real.toml", assets.Dir() / "levels" / "alias.toml");
    EXPECT_EQ(writer.Replace(assets.Dir() / "levels" / "alias.toml", "name = \"B\"\n"),
              std::nullopt);
    EXPECT_TRUE(fs::is_symlink(assets.Dir() / "levels" / "alias.toml"));
    EXPECT_EQ(LevelWriter::Read(assets.Path("levels/real.toml")), "name = \"B\"\n");
}

// Replace() only replaces: a path without a file gives an error and creates nothing.
TEST_F(ReplaceTest, AMissingFileIsAnError) {
    EXPECT_TRUE(writer.Replace(assets.Path("levels/none.toml"), "x = 1\n"));
    EXPECT_FALSE(fs::exists(assets.Path("levels/none.toml")));
}

}  // namespace
