#include "game/content/check_levels.h"

#include "game/content/asset_database.h"
#include "game/content/layout_keys.h"
#include "game/content/temp_assets.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using game::content::CheckLevel;
using game::content::CheckLevels;
using game::content::LayoutKeys;

TEST(CheckLevelsTest, GoodTreePrintsOneOkLinePerListedLevel) {
    std::ostringstream out;
    EXPECT_TRUE(CheckLevels(test::GoodTree(), out));
    EXPECT_EQ(out.str(), "ok 0 Alpha 3x2\nok 1 Grid 4x3\n");
}

TEST(CheckLevelsTest, ShippedAssetsPass) {
    std::ostringstream out;
    EXPECT_TRUE(CheckLevels(BELT_TEST_ASSETS_DIR, out)) << out.str();
    EXPECT_EQ(out.str().rfind("ok 0 Level01_Easy ", 0), 0u) << out.str();
}

TEST(CheckLevelsTest, BrokenLayoutLineIsReportedOnceInItsLevelsPlace) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("layouts/a.txt", "SR,CR,TR\r\n\r\nE,E,E,E\r\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_EQ(out.str(), "error " + assets.Path("layouts/a.txt") +
                             ":3: level 0 Alpha: line has 4 cells, more than the 3 of the first "
                             "line (refuses map \"MapA\" and so level \"Alpha\")\n"
                             "ok 1 Grid 4x3\n");
}

TEST(CheckLevelsTest, BrokenLevelFileAndStrayAssetsAreReported) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("level_list.toml", "levels = [\"Grid\", \"Alpha\", \"Ghost\"]\n");
    assets.Write("levels/alpha.toml", "name = \"Alpha\"\nmap = \"MapA\"\nmoves = 3\n");
    assets.Write("recipes/odd.toml", "name = \"Odd\"\ncomposition = 3\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_EQ(out.str(),
              "ok 0 Grid 4x3\n"
              "error " +
                  assets.Path("levels/alpha.toml") +
                  ":3: level 1 Alpha: unknown field \"moves\"\n"
                  "error " +
                  assets.Path("level_list.toml") +
                  ":1: level 2 Ghost: no level named \"Ghost\"\n"
                  "error " +
                  assets.Path("recipes/odd.toml") +
                  ":2: field \"composition\" must be an array of { kind, count } tables, not an "
                  "integer\n");
}

TEST(CheckLevelsTest, LevelWithoutLayoutFails) {
    test::TempAssets assets(test::GoodTree());
    assets.Write("level_list.toml", "levels = [\"Minimal\"]\n");
    std::ostringstream out;
    EXPECT_FALSE(CheckLevels(assets.Dir(), out));
    EXPECT_EQ(out.str(), "error " + assets.Path("levels/minimal.toml") +
                             ": level 0 Minimal: the level has no map, so no layout\n");
}

struct CellCase {
    const char* label;
    std::string layout;
    int line;             // 0: the layout must pass
    std::string message;  // the whole message
};

class LayoutCells : public testing::TestWithParam<CellCase> {};

TEST_P(LayoutCells, AreCheckedAtTheirLine) {
    const CellCase& c = GetParam();
    game::MapSetting map;
    map.SetName("M");
    map._levelLD = game::TextAsset{"t", "layouts/t.txt", c.layout};
    game::LevelData level;
    level._map = &map;
    const auto problems = CheckLevel(level);
    if (c.line == 0) {
        EXPECT_TRUE(problems.empty()) << problems.front().ToString();
        return;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), "layouts/t.txt:" + std::to_string(c.line) + ": " + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCells,
    testing::Values(
        CellCase{"EveryKindWellFormed", "SR,CR0,CD1,CL2,T,TU,E", 0, ""},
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
                for (int steps = 0; steps <= grid.Width() * grid.Height() && !reachedBin; ++steps) {
                    step(heading, x, y);
                    ASSERT_TRUE(grid.InRange(x, y))
                        << level->Name() << ": carrier from " << sx << "," << sy << " falls off";
                    const std::string& cell = *grid.At(x, y);
                    if (cell[0] == LayoutKeys::kBin) {
                        reachedBin = true;
                        break;
                    }
                    ASSERT_EQ(cell[0], LayoutKeys::kBelt) << level->Name() << ": carrier stops on "
                                                          << cell << " at " << x << "," << y;
                    const char turn = cell.size() > 2 ? cell[2] : '0';
                    const char expected =
                        cell[1] == heading ? '0' : (cell[1] == clockwiseOf(heading) ? '1' : '2');
                    EXPECT_EQ(turn, expected)
                        << level->Name() << ": cell " << cell << " at " << x << "," << y;
                    heading = cell[1];
                }
                EXPECT_TRUE(reachedBin) << level->Name() << ": a carrier loops forever";
            }
        }
        EXPECT_GE(spawners, 1) << level->Name();
    }
}

}  // namespace
