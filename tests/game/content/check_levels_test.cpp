/*
 * Checks the level checker from three sides. Whole asset folders go through CheckLevels: the good
 * tree, the shipped assets, and temporary copies of the good tree in which single files are
 * overwritten. The printed report is then compared with the expected text. Single layouts go
 * through CheckLevel on a level built in memory, with no files involved. The last test loads the
 * shipped levels and walks their grids cell by cell, to prove that what a spawner emits ends in a
 * bin.
 */
#include "game/content/check_levels.h"

#include "game/content/asset_database.h"
#include "game/content/layout_keys.h"
#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using game::content::CheckLevel;
using game::content::CheckLevels;
using game::content::LayoutKeys;

// The text of a good-tree file without the lines that start with `key` (all lines for none).
std::string Without(const std::string& relative, const std::string& key = {}) {
    // Each kept line is written back with a newline, even if the file's last line had none, so
    // text appended to the result starts on a line of its own. The key is matched as a plain
    // prefix: "map" drops each line that begins with those three letters. A file that can't be
    // opened gives an empty string.
    std::ifstream in(test::GoodTree() / relative);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (key.empty() || line.rfind(key, 0) != 0) text += line + "\n";
    return text;
}

// The good tree's bare zoom keeps its default camera rectangle, a point at the origin: the
// grid level that uses it plays, with these warnings after its ok line.
std::string GridLines(const std::filesystem::path& dir, int index) {
    // The index is the level's place in the list, not a property of the level: Grid is 1 in the
    // good tree and 0 in the test that puts it first.
    const std::string zoom = (dir / "zooms/zoom_bare.toml").string();
    const std::string level = "level " + std::to_string(index) + " Grid: ";
    // Cells are centred on whole coordinates and reach half a unit to each side. One column
    // therefore spans x -0.5 to 0.5 and two rows span z -0.5 to 1.5, both wider than a camera
    // range of 0 to 0.
    return "ok " + std::to_string(index) + " Grid 1x2\n" + "warning " + zoom + ": " + level +
           "the camera shows x 0 to 0 (\"cameraXMinMax\" of zoom \"ZoomBare\"), but the board of "
           "level \"Grid\" spans x -0.5 to 0.5: part of it is out of view\n"
           "warning " +
           zoom + ": " + level +
           "the camera shows z 0 to 0 (\"cameraZMinMax\" of zoom \"ZoomBare\"), but the board of "
           "level \"Grid\" spans z -0.5 to 1.5: part of it is out of view\n";
}

// The whole output is compared, so an extra line, a lost warning or a changed order of levels
// fails here.
TEST(CheckLevelsTest, GoodTreePrintsOneOkLinePerListedLevel) {
    std::ostringstream out;
    EXPECT_TRUE(CheckLevels(test::GoodTree(), out)) << "warnings alone pass";
    // A grid level's own width and height size the grid template, never the board.
    EXPECT_EQ(out.str(), "ok 0 Alpha 3x2\n" + GridLines(test::GoodTree(), 1));
}

// Only the start of the first line is pinned, without the board size, so the first level can be
// resized freely. The search for "warning" runs over the whole output and so covers the other
// levels too.
TEST(CheckLevelsTest, ShippedAssetsPassWithoutAWarning) {
    std::ostringstream out;
    EXPECT_TRUE(CheckLevels(BELT_TEST_ASSETS_DIR, out)) << out.str();
    EXPECT_EQ(out.str().rfind("ok 0 Level01_Easy ", 0), 0u) << out.str();
    EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
}

// The blank second line still counts, which puts the line with four cells at 3. The first line
// sets the width of three. Alpha's error stands where its ok line would have been, and Grid is
// still checked after it.
TEST(CheckLevelsTest, BrokenLayoutLineIsReportedOnceInItsLevelsPlace) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("layouts/a.txt", "SR,CR,TR\r\n\r\nE,E,E,E\r\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_EQ(out.str(), "error " + assets.Path("layouts/a.txt") +
                             ":3: level 0 Alpha: line has 4 cells, more than the 3 of the first "
                             "line (refuses map \"MapA\" and so level \"Alpha\")\n" +
                             GridLines(assets.Dir(), 1));
}

TEST(CheckLevelsTest, BrokenLevelFileAndStrayAssetsAreReported) {
    test::TempAssets assets(test::GoodTree());
    // The new order makes Grid index 0 and Alpha index 1. Ghost is listed without a file to define
    // it, so its error points at the list itself.
    assets.Write("level_list.toml", "levels = [\"Grid\", \"Alpha\", \"Ghost\"]\n");
    const std::string alpha = Without("levels/alpha.toml");
    // The text ends in a newline, so the number of newlines plus one is the line the appended
    // field lands on. Counting it here keeps the test right when alpha.toml grows.
    const auto movesLine = std::count(alpha.begin(), alpha.end(), '\n') + 1;
    assets.Write("levels/alpha.toml", alpha + "moves = 3\n");
    // No listed level is named in this recipe's error: it must come after the levels, with no
    // "level N" prefix.
    assets.Write("recipes/odd.toml", "name = \"Odd\"\ncomposition = 3\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_EQ(out.str(),
              GridLines(assets.Dir(), 0) + "error " + assets.Path("levels/alpha.toml") + ":" +
                  std::to_string(movesLine) +
                  ": level 1 Alpha: unknown field \"moves\"\n"
                  "error " +
                  assets.Path("level_list.toml") +
                  ":1: level 2 Ghost: no level named \"Ghost\"\n"
                  "error " +
                  assets.Path("recipes/odd.toml") +
                  ":2: field \"composition\" must be an array of { kind, count } tables, not an "
                  "integer\n");
}

// Levels the game cannot start: check-levels names each at the level's line, and the loader
// refuses the same level, so the game never lists it.
struct UnstartableCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and made of
    // letters, digits or underscores.
    const char* label;
    std::string file;  // written over the good tree
    std::string text;
    int index;  // the listed level that must fail
    std::string name;
    std::string place;  // "<file>" or "<file>:<line>", relative to the asset folder
    std::string message;
};

class UnstartableLevels : public testing::TestWithParam<UnstartableCase> {};

// The same broken folder goes through the checker and then through a fresh AssetDatabase, so the
// two can't drift apart in what they refuse.
TEST_P(UnstartableLevels, FailCheckLevelsAndAreLeftOutOfTheList) {
    const UnstartableCase& c = GetParam();
    test::TempAssets assets(test::GoodTree());
    assets.Write(c.file, c.text);
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    // A ":<line>" in the place simply rides along on the last path component, so one join serves
    // both forms.
    const std::string line = "error " + (assets.Dir() / c.place).string() + ": level " +
                             std::to_string(c.index) + " " + c.name + ": " + c.message;
    // Searching for a part of the output lets a case give just the start of a message, as
    // EmptyCellAfterABlankLine does when it stops before the "refuses map" ending.
    EXPECT_NE(out.str().find(line), std::string::npos) << "expected " << line << "\ngot\n"
                                                       << out.str();

    // The errors LoadAll returns are ignored, because what counts here is which levels remain. The
    // good tree lists two and each case breaks one, so exactly one must be left: the fault may not
    // take the other level with it.
    game::content::AssetDatabase db;
    db.LoadAll(assets.Dir());
    EXPECT_EQ(db.FindLevel(c.name), nullptr);
    EXPECT_EQ(db.MainLevels().Count(), 1);
    for (const game::LevelData* level : db.MainLevels().LevelDatas())
        EXPECT_NE(level->Name(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnstartableLevels,
    testing::Values(
        UnstartableCase{"KeyWithoutBlock", "layouts/a.txt", "SR,XR,TR\r\nE,E,E\r\n", 0, "Alpha",
                        "layouts/a.txt:1",
                        "cell 2 \"XR\" has unknown block key 'X' (expected C belt, S spawner, T "
                        "bin or E filler) (refuses map \"MapA\" and so level \"Alpha\")"},
        UnstartableCase{"EmptyCellAfterABlankLine", "layouts/a.txt", "SR,CR,TR\n\nE,,E\n", 0,
                        "Alpha", "layouts/a.txt:3", "cell 2 \"\" is empty"},
        UnstartableCase{"NoRecipe", "levels/alpha.toml",
                        Without("levels/alpha.toml", "levelRecipe"), 0, "Alpha",
                        "levels/alpha.toml", "missing field \"levelRecipe\""},
        UnstartableCase{"NoBeltSettings", "levels/alpha.toml",
                        Without("levels/alpha.toml", "blockSetting"), 0, "Alpha",
                        "levels/alpha.toml", "missing field \"blockSetting\""},
        UnstartableCase{"NoMap", "levels/alpha.toml", Without("levels/alpha.toml", "map"), 0,
                        "Alpha", "levels/alpha.toml", "missing field \"map\""},
        UnstartableCase{"GridLevelWithoutMap", "levels/grid.toml",
                        Without("levels/grid.toml", "map"), 1, "Grid", "levels/grid.toml",
                        "missing field \"map\""},
        UnstartableCase{
            "MapWithoutZoom", "maps/map_a.toml", Without("maps/map_a.toml", "levelZoom"), 0,
            "Alpha", "maps/map_a.toml",
            "missing field \"levelZoom\" (refuses map \"MapA\" and so level \"Alpha\")"},
        UnstartableCase{"MapWithoutLayout", "maps/map_a.toml",
                        Without("maps/map_a.toml", "levelLD"), 0, "Alpha", "maps/map_a.toml",
                        "missing field \"levelLD\" (refuses map \"MapA\" and so level \"Alpha\")"},
        UnstartableCase{"NothingToSpawn", "levels/alpha.toml",
                        "name = \"Alpha\"\nblockSetting = \"FastBelts\"\nmap = \"MapA\"\n"
                        "levelRecipe = \"RecipeBare\"\n",
                        0, "Alpha", "levels/alpha.toml:4",
                        "the level has no ingredient kind to spawn: its recipe is empty and "
                        "\"uselessObj\" names none"}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty array and an absent "levels" field must fail alike, since a check that found nothing to
// look at would otherwise pass. The path and the message are searched for separately, so whether a
// line number stands between them is left open.
TEST(CheckLevelsTest, AListWithoutLevelsFails) {
    for (const std::string list : {"levels = []\n", "name = \"Empty\"\n"}) {
        test::TempAssets assets(test::GoodTree());
        assets.Write("level_list.toml", list);
        std::ostringstream out;
        EXPECT_FALSE(CheckLevels(assets.Dir(), out)) << list;
        EXPECT_NE(out.str().find("error " + assets.Path("level_list.toml")), std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find("the level list names no level"), std::string::npos) << out.str();
    }
}

TEST(CheckLevelsTest, ALongLineNeitherCrashesNorHidesTheFile) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("levels/alpha.toml", std::string(50000, ' ') + "=\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_NE(out.str().find(assets.Path("levels/alpha.toml") + ":1: TOML syntax error"),
              std::string::npos)
        << out.str();
}

struct CellCase {
    const char* label;
    std::string layout;
    int line;             // 0: the layout must pass
    std::string message;  // the whole message
};

class LayoutCells : public testing::TestWithParam<CellCase> {};

// The level has nothing but a map, and the map nothing but a name and a layout. A well-formed
// layout must still give no errors, so CheckLevel may not count the absent recipe or belt settings
// as one.
TEST_P(LayoutCells, AreCheckedAtTheirLine) {
    const CellCase& c = GetParam();
    game::MapSetting map;
    map.SetName("M");
    map._levelLD = game::TextAsset{"t", "layouts/t.txt", c.layout};
    game::LevelData level;
    level._map = &map;
    const auto problems = CheckLevel(level).errors;
    if (c.line == 0) {
        // The streamed text is evaluated only when the expectation fails, that is when the list
        // has an element, so front() is never called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front().ToString();
        return;
    }
    // One faulty cell or line must give exactly one error, and the assertion also keeps the index
    // below in range.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), "layouts/t.txt:" + std::to_string(c.line) + ": " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCells,
    testing::Values(
        CellCase{"EveryKindWellFormed", "SR,CR0,CD1\nTU,CL2,CL\nE,E,T", 0, ""},
        CellCase{"EmptyCell", "SR,CR,TR\nE,,E", 2, "cell 2 \"\" is empty"},
        CellCase{"ShortLine", "SR,CR,TR\r\n\r\nE,E", 3,
                 "line has 2 cells, fewer than the 3 of the first line"},
        CellCase{"UnknownKey", "SR,QR,TR", 1,
                 "cell 2 \"QR\" has unknown block key 'Q' (expected C belt, S spawner, T bin or "
                 "E filler)"},
        CellCase{"BeltWithoutDirection", "E\nC", 2,
                 "cell 1 \"C\" is a belt without a direction character"},
        CellCase{"BeltBadDirection", "CX", 1,
                 "cell 1 \"CX\" has direction 'X', not one of U, R, D, L"},
        CellCase{"BeltBadTurn", "CR5", 1, "cell 1 \"CR5\" has turn '5', not one of 0, 1, 2"},
        CellCase{"BeltTooLong", "CR1x", 1,
                 "cell 1 \"CR1x\" has characters after the turn digit, which belts ignore"},
        CellCase{"SpawnerWithoutDirection", "S", 1,
                 "cell 1 \"S\" is a spawner without a direction character"},
        CellCase{"BinBadDirection", "TX", 1,
                 "cell 1 \"TX\" has direction 'X', not one of U, R, D, L"},
        CellCase{"FillerWithExtras", "EE", 1,
                 "cell 1 \"EE\" has characters after the key, which fillers ignore"},
        CellCase{"LowerCaseKeyIsUnknown", "sR", 1,
                 "cell 1 \"sR\" has unknown block key 's' (expected C belt, S spawner, T bin or "
                 "E filler)"}),
    [](const auto& info) { return std::string(info.param.label); });

// Follows the carriers of every spawner of the shipped layouts: each path must run over belts
// into a bin, and every bend must carry the turn digit of its direction (1 for a clockwise bend
// as seen on screen, 2 for a counter-clockwise one, none or 0 straight on).
TEST(ShippedLayouts, EverySpawnerFeedsBeltsThatEndInABin) {
    game::content::AssetDatabase db;
    ASSERT_TRUE(db.LoadAll(BELT_TEST_ASSETS_DIR).empty());
    // U adds to y, so row 0 is the bottom of the board as seen on screen. L is handled by the
    // default branch.
    const auto step = [](char direction, int& x, int& y) {
        switch (direction) {
            case 'U':
                ++y;
                break;
            case 'R':
                ++x;
                break;
            case 'D':
                --y;
                break;
            default:
                --x;
                break;
        }
    };
    // This works only while kDirections lists the directions clockwise. In the order U, R, D, L,
    // the one after R is D, and the remainder by 4 wraps L round to U.
    const auto clockwiseOf = [](char d) {
        const auto i = LayoutKeys::kDirections.find(d);
        return LayoutKeys::kDirections[(i + 1) % 4];
    };
    for (game::LevelData* level : db.MainLevels().LevelDatas()) {
        level->Initialize();
        const game::LevelGrid& grid = level->LevelArray;
        int spawners = 0;
        for (int sx = 0; sx < grid.Width(); ++sx) {
            for (int sy = 0; sy < grid.Height(); ++sy) {
                const std::string& start = *grid.At(sx, sy);
                if (start[0] != LayoutKeys::kSpawner) continue;
                ++spawners;
                char heading = start[1];
                int x = sx, y = sy;
                bool reachedBin = false;
                // A path that takes more steps than the grid has cells must have visited a cell
                // twice and would go round for good. On a 3x2 grid the walk gives up after 7
                // steps.
                for (int steps = 0; steps <= grid.Width() * grid.Height() && !reachedBin; ++steps) {
                    step(heading, x, y);
                    // The range has to be checked before the cell is read. A failed assertion ends
                    // the whole test, so later spawners and levels are then not looked at.
                    ASSERT_TRUE(grid.InRange(x, y))
                        << level->Name() << ": carrier from " << sx << "," << sy << " falls off";
                    const std::string& cell = *grid.At(x, y);
                    if (cell[0] == LayoutKeys::kBin) {
                        reachedBin = true;
                        break;
                    }
                    ASSERT_EQ(cell[0], LayoutKeys::kBelt) << level->Name() << ": carrier stops on "
                                                          << cell << " at " << x << "," << y;
                    // A belt of two characters has no turn digit and counts as straight on.
                    const char turn = cell.size() > 2 ? cell[2] : '0';
                    // A carrier heading R that enters a D belt bends clockwise, so the cell must
                    // read CD1; entering a U belt it must read CU2. Entering another R belt needs
                    // CR or CR0.
                    const char expected =
                        cell[1] == heading ? '0' : (cell[1] == clockwiseOf(heading) ? '1' : '2');
                    EXPECT_EQ(turn, expected)
                        << level->Name() << ": cell " << cell << " at " << x << "," << y;
                    heading = cell[1];
                }
                EXPECT_TRUE(reachedBin) << level->Name() << ": a carrier loops forever";
            }
        }
        // Without this, a grid with no spawner would pass, as the walk would never start.
        EXPECT_GE(spawners, 1) << level->Name();
    }
}

}  // namespace
