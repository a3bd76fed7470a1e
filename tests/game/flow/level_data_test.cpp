/*
 * Checks the way from a layout text to the data of a level: ReadLayout() splits the text into a
 * LevelGrid, and LevelData::Initialize() does this for the text of the level's map and keeps the
 * grid in LevelArray. Rows count upwards, so y 0 is the last line of the text. Further tests cover
 * progress stored under keys built from the level's name, default values, lookups in a level list
 * and the copying of recipes. Whatever touches progress needs the in-memory preferences that
 * LevelDataTest opens and closes around each test.
 */
#include "game/flow/level_data.h"
#include "engine/prefs/prefs.h"
#include "game/flow/level_data_container.h"
#include "game/flow/level_grid.h"
#include "game/flow/recipe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::LayoutError;
using game::LevelData;
using game::LevelGrid;
using game::ReadLayout;

struct Cell {
    int x;
    int y;
    std::optional<std::string> value;  // nullopt: the cell holds no string
};

// One text with the grid expected from it. The label becomes part of the test's name, so
// GoogleTest needs it to be unique and made of letters and digits only.
struct LayoutCase {
    const char* label;
    std::string text;
    int width;
    int height;
    std::vector<Cell> cells;
};

class LayoutReading : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutReading, FillsTheGridTopRowFirst) {
    const LayoutCase& c = GetParam();
    const LevelGrid grid = ReadLayout(c.text, "layout.txt");
    // Asserted, not just expected, so that no cell is looked up in a grid of the wrong size.
    ASSERT_EQ(grid.Width(), c.width);
    ASSERT_EQ(grid.Height(), c.height);
    for (const Cell& cell : c.cells)
        EXPECT_EQ(grid.At(cell.x, cell.y), cell.value)
            << "cell [" << cell.x << ", " << cell.y << "]";
}

// The first line that is not blank sets the width: "a,b,c\nd,e" gives 3 x 2, and cell [2, 0] holds
// no string. That differs from the empty string between the commas of "x,,y". A line of spaces is
// not blank and makes a row. When adding a text with a byte order mark, note that a hex escape
// swallows every hex digit after it: "SR" may follow \xBF directly, but "E" would need a separate
// literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutReading,
    testing::Values(LayoutCase{"CrLfAndTrailingBlank",
                               "a,b\r\nc,d\r\n\r\n",
                               2,
                               2,
                               {{0, 1, "a"}, {1, 1, "b"}, {0, 0, "c"}, {1, 0, "d"}}},
                    LayoutCase{
                        "EmptyCellCounts", "x,,y", 3, 1, {{0, 0, "x"}, {1, 0, ""}, {2, 0, "y"}}},
                    LayoutCase{"ShortLineLeavesNoString",
                               "a,b,c\nd,e",
                               3,
                               2,
                               {{2, 1, "c"}, {1, 0, "e"}, {2, 0, std::nullopt}}},
                    LayoutCase{"LfCrAndBlankLinesAllSplit",
                               "\n\na,b,c\rd,e,f\n\n",
                               3,
                               2,
                               {{0, 1, "a"}, {2, 1, "c"}, {0, 0, "d"}, {2, 0, "f"}}},
                    LayoutCase{"ByteOrderMarkIsSkipped",
                               "\xEF\xBB\xBFSR,TR\r\nE,E\r\n",
                               2,
                               2,
                               {{0, 1, "SR"}, {1, 1, "TR"}, {0, 0, "E"}}},
                    LayoutCase{"SpacesAreKept",
                               " ,SR \n   ",
                               2,
                               2,
                               {{0, 1, " "}, {1, 1, "SR "}, {0, 0, "   "}, {1, 0, std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LayoutReadingErrors, TextWithoutALineIsRefused) {
    // The second text consists of line ends only, so it has no row either.
    for (const std::string text : {"", "\r\n\n\r"}) {
        try {
            ReadLayout(text, "maps/empty.txt");
            ADD_FAILURE() << "no error for a text without a line";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.File(), "maps/empty.txt");
            // No single line is to blame, so the error carries 0, which is no valid line number as
            // lines count from 1.
            EXPECT_EQ(e.Line(), 0);
        }
    }
}

TEST(LayoutReadingErrors, LongerLineIsRefusedWithItsFileLine) {
    // Blank lines still count for the line number the author sees.
    try {
        ReadLayout("a,b\r\n\r\nc,d\r\ne,f,g\r\n", "layouts/long.txt");
        FAIL() << "no error for a line longer than the first";
    } catch (const LayoutError& e) {
        EXPECT_EQ(e.File(), "layouts/long.txt");
        EXPECT_EQ(e.Line(), 4);
        EXPECT_STREQ(e.what(),
                     "layouts/long.txt:4: line has 3 cells, more than the 2 of the first line");
    }
}

TEST(LayoutReading, EachRowKnowsItsFileLine) {
    const LevelGrid grid = ReadLayout("\xEF\xBB\xBF\na,b\r\n\r\nc,d\r\n\n\ne,f", "l.txt");
    ASSERT_EQ(grid.Height(), 3);
    EXPECT_EQ(grid.RowLine(2), 2) << "the top row";
    EXPECT_EQ(grid.RowLine(1), 4);
    EXPECT_EQ(grid.RowLine(0), 7);
}

TEST(LayoutReadingErrors, BoardsAreAtMost200By200) {
    std::string tall;
    for (int i = 0; i < 201; ++i) tall += "E\n";
    std::string wide = "E";
    for (int i = 0; i < 200; ++i) wide += ",E";
    // Dropping two characters removes one "E\n" from the 201 lines, and below one "E," from the
    // 201 cells, which leaves exactly the permitted 200.
    EXPECT_EQ(ReadLayout(tall.substr(2), "t.txt").Height(), 200);
    EXPECT_EQ(ReadLayout(wide.substr(2), "w.txt").Width(), 200);
    for (const auto& [text, line] : {std::pair{tall, 201}, std::pair{"\n" + wide, 2}}) {
        try {
            ReadLayout(text, "big.txt");
            ADD_FAILURE() << "no error for a board over 200 x 200";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.Line(), line);
            EXPECT_NE(e.Message().find("a board is at most 200 x 200 cells"), std::string::npos)
                << e.Message();
        }
    }
}

class LevelDataTest : public testing::Test {
protected:
    void SetUp() override { engine::Prefs::OpenInMemory(); }
    void TearDown() override { engine::Prefs::Close(); }

    // The level keeps only a pointer to the map, so a test holds the returned map in a local
    // variable and can change its text between two calls of Initialize().
    static game::MapSetting MapWithText(std::string text) {
        game::MapSetting map;
        map._levelLD = game::TextAsset{"a", "layouts/a.txt", std::move(text)};
        return map;
    }
};

TEST_F(LevelDataTest, InitializeReadsTheMapsLayoutEveryTime) {
    game::MapSetting map = MapWithText("a,b,c\nd,e,f");
    LevelData level;
    level._map = &map;
    level.Initialize();
    EXPECT_EQ(level.Width(), 3);
    EXPECT_EQ(level.Height(), 2);
    EXPECT_EQ(level.LevelArray.At(0, 1), "a");
    EXPECT_EQ(level.LevelArray.At(2, 0), "f");

    map._levelLD->text = "q";
    // The second read must replace the grid as a whole: from 3 x 2 down to 1 x 1, with nothing
    // left of the old cells.
    level.Initialize();
    EXPECT_EQ(level.Width(), 1);
    EXPECT_EQ(level.LevelArray.At(0, 0), "q");
}

TEST_F(LevelDataTest, AGridLevelsOwnSizeNeverReplacesTheLayoutsSize) {
    game::MapSetting map = MapWithText("a,b,c\nd,e,f");
    game::LevelDataGrid grid;
    grid.width = 7;
    grid.height = 9;
    grid._map = &map;
    grid.Initialize();
    // The same object gives 3 through the base reference and 7 through its own type, so the size
    // functions are chosen by static type. Making them virtual would give the board the grid
    // template's size.
    const LevelData& level = grid;
    EXPECT_EQ(level.Width(), 3) << "the board's size is the layout's";
    EXPECT_EQ(level.Height(), 2);
    EXPECT_EQ(grid.Width(), 7) << "the grid template's size stays the level's own";
    EXPECT_EQ(grid.Height(), 9);
}

TEST_F(LevelDataTest, InitializeWithoutLayoutKeepsTheGrid) {
    game::MapSetting map = MapWithText("a,b");
    LevelData level;
    level._map = &map;
    level.Initialize();
    map._levelLD.reset();
    // With the text gone, Initialize() changes nothing, so the 2 x 1 grid from the first call
    // remains.
    level.Initialize();
    EXPECT_EQ(level.Width(), 2);
    EXPECT_EQ(level.LevelArray.At(1, 0), "b");

    LevelData noMap;
    // A level without a map is no error; its grid just stays empty.
    noMap.Initialize();
    EXPECT_TRUE(noMap.LevelArray.Empty());
}

TEST_F(LevelDataTest, MalformedLayoutFailsAndKeepsTheOldGrid) {
    game::MapSetting map = MapWithText("a,b");
    LevelData level;
    level._map = &map;
    level.Initialize();
    // The second line is longer than the first, so reading throws after a good first row. A width
    // of 2 afterwards shows that the grid is only replaced once the whole text has been read.
    map._levelLD->text = "a\nb,c";
    EXPECT_THROW(level.Initialize(), LayoutError);
    EXPECT_EQ(level.Width(), 2);
}

TEST_F(LevelDataTest, ProgressKeysCarryTwoUnderscoresAfterTheName) {
    LevelData level;
    level.SetName("Level_01");
    EXPECT_FALSE(level.Unlocked());
    EXPECT_EQ(level.StarCount(), 0);

    level.SetUnlocked(true);
    level.SetStarCount(3);
    // The default -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("ProgressionData_Level_01__Unlocked", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("ProgressionData_Level_01__StarCount", -1), 3);
    EXPECT_TRUE(level.Unlocked());

    level.SetUnlocked(false);
    // Locking stores a 0 and does not delete the key; otherwise the default -1 would come back.
    EXPECT_EQ(engine::Prefs::GetInt("ProgressionData_Level_01__Unlocked", -1), 0);

    // Renaming moves the progress to new keys.
    level.SetName("Level_02");
    // The 3 stars stay under the key of the old name. Nothing is stored under the new one, so the
    // count reads 0.
    EXPECT_EQ(level.StarCount(), 0);
}

// Unlocked means exactly 1. A test for "not zero" would wrongly accept 2 and -1.
TEST_F(LevelDataTest, OnlyAStoredOneReadsUnlocked) {
    LevelData level;
    level.SetName("Level_01");
    for (int stored : {2, -1, 0}) {
        engine::Prefs::SetInt("ProgressionData_Level_01__Unlocked", stored);
        EXPECT_FALSE(level.Unlocked()) << "stored " << stored;
    }
}

// Pins the values that a level, map or belt setting has before anything is loaded into it. A plain
// level has width 0 until a layout is read, while the grid level's own size starts at 5 x 5.
TEST_F(LevelDataTest, AuthoredDefaults) {
    const LevelData level;
    EXPECT_EQ(level.Seed(), 0);
    EXPECT_EQ(level.MaxEntityUp(), 100);
    EXPECT_EQ(level.TankSpacing(), 0.0f);
    EXPECT_EQ(level.BlockSpacing(), 0.0f);
    EXPECT_EQ(level.GameMoves(), 30);
    EXPECT_EQ(level.MinLink(), 2);
    EXPECT_FLOAT_EQ(level.ConveyorSpeed(), 1.4f);
    EXPECT_EQ(level.Map(), nullptr);
    EXPECT_TRUE(level.UselessObj().empty());
    EXPECT_EQ(level.Width(), 0);

    const game::LevelDataGrid grid;
    EXPECT_EQ(grid.Width(), 5);
    EXPECT_EQ(grid.Height(), 5);

    const game::MapSetting map;
    EXPECT_FLOAT_EQ(map.StartAcceleration(), 45.0f);
    EXPECT_FLOAT_EQ(map.StartAccelerationTime(), 0.7f);
    const game::BlockSetting belts;
    EXPECT_FLOAT_EQ(belts.Force(), 0.4f);
    EXPECT_FLOAT_EQ(belts.Acceleration(), 1.0f);
}

TEST_F(LevelDataTest, ContainerLookupsOutsideTheListGiveNothing) {
    LevelData a, b, stranger;
    a.SetName("A");
    b.SetName("B");
    game::LevelDataContainer list;
    // The first level is listed twice on purpose: GetIndex() finds its first position, 0, whereas
    // the last unlocked index below goes by its last position, 2.
    list.levels = {&a, &b, &a};
    EXPECT_EQ(list.GetLevelData(-1), nullptr);
    EXPECT_EQ(list.GetLevelData(3), nullptr);
    EXPECT_EQ(list.GetLevelData(1), &b);
    EXPECT_EQ(list.GetIndex(&stranger), -1);
    EXPECT_EQ(list.GetIndex(nullptr), -1);
    EXPECT_EQ(list.GetIndex(&a), 0);
    EXPECT_EQ(list.GetLastIndex(), 2);

    EXPECT_EQ(list.GetLastUnlockedIndex(), -1);
    b.SetUnlocked(true);
    EXPECT_EQ(list.GetLastUnlockedIndex(), 1);
    a.SetUnlocked(true);
    EXPECT_EQ(list.GetLastUnlockedIndex(), 2);

    // For an empty list the last index is -1, and even index 0 gives no level.
    const game::LevelDataContainer empty;
    EXPECT_EQ(empty.GetLastIndex(), -1);
    EXPECT_EQ(empty.GetLevelData(0), nullptr);
}

TEST(RecipeTest, CompositionIsAnIndependentCopyInAuthoredOrder) {
    game::Recipe recipe;
    recipe._composition = {{game::ItemType::Tomato, 5}, {game::ItemType::Carrot, 3}};
    game::RecipeComposition first = recipe.Composition();
    const game::RecipeComposition second = recipe.Composition();
    EXPECT_EQ(first, second);
    // Equal content in different buffers, so neither copy shares storage with the other.
    EXPECT_NE(first.data(), second.data());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].first, game::ItemType::Tomato);
    EXPECT_EQ(first[1].first, game::ItemType::Carrot);

    // Changes an amount and drops an entry in one copy; the recipe must still equal the untouched
    // second copy.
    first[0].second = 99;
    first.pop_back();
    EXPECT_EQ(recipe.Composition(), second);
}

}  // namespace
