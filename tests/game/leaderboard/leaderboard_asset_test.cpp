/*
 * Tests how a leaderboard data file is loaded into LeaderBoardData and how faults in it are
 * reported. Apart from the test of the shipped assets, each test takes the play tree through a
 * TempAssets, changes or removes a leaderboard file there, loads the directory with a fresh
 * AssetDatabase and looks at the errors and at FindLeaderBoardData. The expected number of errors
 * is exact, so the rest of the play tree has to load without any.
 */
#include "game/content/asset_database.h"
#include "game/content/check_levels.h"
#include "game/content/temp_assets.h"
#include "game/leaderboard/leader_board_data.h"
#include "game/leaderboard/leaderboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace lb = Brindlewick::FakeLeaderboard::Src;
using game::content::AssetDatabase;

const std::filesystem::path kPlayTree = std::filesystem::path(BELT_TEST_DATA_DIR) / "play";
constexpr const char* kFile = "leaderboard/leaderboard_data.toml";

// The play tree's leaderboard file, one field per line; line n of the file is kLines[n - 1].
const std::vector<std::string> kLines{
    "name = \"PlayLeaderboard\"",
    "playerName = \"Tester\"",
    "popupTitle = \"Weekly board\"",
    "rankUpSprite = \"rank_up\"",
    "rankUpColor = [0.0, 1.0, 0.0, 1.0]",
    "rankDownSprite = \"rank_down\"",
    "rankDownColor = [1.0, 0.0, 0.0, 1.0]",
    "rankCounterAnimationDuration = 1.0",
    "popupAppearDuration = 0.3",
    "popupDisappearDuration = 0.2",
    "minInitialRankPosition = 1000",
    "maxInitialRankPosition = 2000",
    "minRankDecrement = 10",
    "maxRankDecrement = 30",
    "countries = [\"flag_fr\", \"flag_jp\", \"flag_br\"]",
    "usernames = [",
    "    \"Ada\",",
    "    \"Bo\",",
    "]",
};

// The file with line `line` (1-based) replaced; an empty replacement drops the field.
std::string WithLine(int line, const std::string& replacement) {
    std::string text;
    for (std::size_t i = 0; i < kLines.size(); ++i)
        text += (static_cast<int>(i) + 1 == line ? replacement : kLines[i]) + "\n";
    return text;
}

TEST(LeaderboardAsset, TheShippedBoardHasHundredsOfDistinctPrintableNames) {
    AssetDatabase db;
    const auto errors = db.LoadAll(BELT_TEST_ASSETS_DIR);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    lb::LeaderBoardData* data = db.FindLeaderBoardData();
    ASSERT_NE(data, nullptr);
    // The loader leaves the names in usernamesText as one text, so this call comes before
    // Usernames() is read.
    data->InitializeUsernames();
    const auto& names = data->Usernames();
    EXPECT_GE(names.size(), 300u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_FALSE(name.empty());
    EXPECT_GE(data->countries.size(), 20u);
    // These checks are stricter than the loader's. It accepts a minRankDecrement of 0 and a
    // maximum initial rank equal to the minimum, so a board that loads without errors can still
    // fail here.
    EXPECT_GE(data->MinInitialRank(), 1);
    EXPECT_LT(data->MinInitialRank(), data->MaxInitialRank());
    EXPECT_GT(data->MinRankStep(), 0) << "a visit after a win always climbs";
    EXPECT_LT(data->MinRankStep(), data->MaxRankStep());
}

TEST(LeaderboardAsset, AGoodFileLoadsEveryField) {
    test::TempAssets assets(kPlayTree);
    assets.Write(kFile, WithLine(0, ""));
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    lb::LeaderBoardData* data = db.FindLeaderBoardData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->PlayerName(), "Tester");
    EXPECT_EQ(data->PopupTitle(), "Weekly board");
    // The array of names becomes a single text, with a line feed between the names and none at the
    // end.
    EXPECT_EQ(data->usernamesText, "Ada\nBo");
    ASSERT_EQ(data->countries.size(), 3u);
    EXPECT_EQ(data->countries[1].name, "flag_jp");
    EXPECT_EQ(data->RankUpSprite().name, "rank_up");
    EXPECT_EQ(data->RankDownColor(), engine::Rgba::Red());
    EXPECT_FLOAT_EQ(data->PopupShowAnimationDuration(), 0.3f);
    EXPECT_FLOAT_EQ(data->PopupHideAnimationDuration(), 0.2f);
    EXPECT_EQ(data->MaxInitialRank(), 2000);
    EXPECT_EQ(data->MinRankStep(), 10);
}

struct BadField {
    const char* name;
    int line;  // the line replaced
    const char* replacement;
    int reportedLine;  // 0: the whole file
    const char* message;
};

class BadLeaderboardField : public ::testing::TestWithParam<BadField> {};

TEST_P(BadLeaderboardField, RefusesTheFileWithItsPlaceAndCheckLevelsSaysSo) {
    const BadField& c = GetParam();
    test::TempAssets assets(kPlayTree);
    assets.Write(kFile, WithLine(c.line, c.replacement));
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    // One bad field rejects the whole file, so no partly filled board can be found afterwards.
    EXPECT_EQ(db.FindLeaderBoardData(), nullptr);
    const game::content::LoadError expected{assets.Path(kFile), c.reportedLine, c.message};
    ASSERT_EQ(errors.size(), 1u) << errors.front().ToString();
    EXPECT_EQ(errors.front(), expected) << errors.front().ToString();
    // CheckLevels gets only the directory and must report the same fault: it returns false and
    // prints the error on a line that contains the path, the place and the message.
    std::ostringstream out;
    EXPECT_FALSE(game::content::CheckLevels(assets.Dir(), out));
    EXPECT_NE(out.str().find("error " + expected.ToString() + "\n"), std::string::npos)
        << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadLeaderboardField,
    ::testing::Values(
        BadField{"MissingPlayerName", 2, "", 0, "missing field \"playerName\""},
        BadField{"EmptyTitle", 3, "popupTitle = \"\"", 3,
                 "field \"popupTitle\" is empty; leave the field out instead"},
        BadField{"ColourOfThree", 5, "rankUpColor = [0.0, 1.0, 0.0]", 5,
                 "field \"rankUpColor\" must be [4 numbers] (red, green, blue, alpha), not an "
                 "array of 3"},
        BadField{"ColourTooBright", 7, "rankDownColor = [1.0, 0.0, 2.0, 1.0]", 7,
                 "field \"rankDownColor\" is 2, but must be 0 to 1"},
        BadField{"NegativeDuration", 9, "popupAppearDuration = -0.5", 9,
                 "field \"popupAppearDuration\" is -0.5, but must be 0 to 10"},
        BadField{"RankZero", 11, "minInitialRankPosition = 0", 11,
                 "field \"minInitialRankPosition\" is 0, but must be 1 to 9999999"},
        BadField{"RangeTurnedRound", 12, "maxInitialRankPosition = 900", 12,
                 "field \"maxInitialRankPosition\" is 900, but must be at least "
                 "\"minInitialRankPosition\" (1000)"},
        BadField{"StepUpwards", 13, "minRankDecrement = -5", 13,
                 "field \"minRankDecrement\" is -5, but must be 0 to 9999999"},
        BadField{"NoFlags", 15, "countries = []", 15,
                 "field \"countries\" is empty; the board needs at least one"},
        BadField{"FlagsAsText", 15, "countries = \"flag_fr\"", 15,
                 "field \"countries\" must be an array of strings, not a string"},
        BadField{"NameWithALineFeed", 18, "    \"B\\no\",", 18,
                 "field \"usernames\" holds the control character 0x0A; leaderboard texts must "
                 "be printable"},
        BadField{"EmptyName", 18, "    \"\",", 18, "field \"usernames\" holds an empty text"},
        BadField{"NameTooLong", 18, "    \"AVeryLongNameThatRunsOutOfItsRow\",", 18,
                 "field \"usernames\" holds \"AVeryLongNameThatRunsOutOfItsRow\" of 32 bytes, "
                 "more than the 24 that fit its label"},
        BadField{"NumberAsName", 17, "    7,", 17,
                 "field \"usernames\" must hold strings, not an integer"}),
    [](const auto& info) { return std::string(info.param.name); });

// The misspelt line takes the place of popupDisappearDuration, so the file both lacks a field and
// has an unknown one. That makes two errors, and the unknown field is the second.
TEST(LeaderboardAsset, AMisspeltFieldIsNamedToo) {
    test::TempAssets assets(kPlayTree);
    assets.Write(kFile, WithLine(10, "popupDisapearDuration = 0.2"));
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].ToString(),
              assets.Path(kFile) + ":10: unknown field \"popupDisapearDuration\"");
}

// The play tree's own file stays in place and a second one is added with a different playerName,
// which shows whose data was kept. The test relies on kFile being loaded before more.toml. The
// error names both files and gives no line, as it concerns the second file as a whole.
TEST(LeaderboardAsset, ASecondFileIsRefusedAndTheFirstIsKept) {
    test::TempAssets assets(kPlayTree);
    assets.Write("leaderboard/more.toml", WithLine(2, "playerName = \"Other\""));
    AssetDatabase db;
    const auto errors = db.LoadAll(assets.Dir());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().ToString(), assets.Path("leaderboard/more.toml") +
                                             ": a second leaderboard data file; the game uses " +
                                             assets.Path(kFile));
    ASSERT_NE(db.FindLeaderBoardData(), nullptr);
    EXPECT_EQ(db.FindLeaderBoardData()->PlayerName(), "Tester");
}

// The leaderboard file is optional, so code that calls FindLeaderBoardData has to expect null even
// after a load without errors.
TEST(LeaderboardAsset, WithoutAFileThereIsNoLeaderboardAndNoError) {
    test::TempAssets assets(kPlayTree);
    assets.Remove(kFile);
    AssetDatabase db;
    EXPECT_TRUE(db.LoadAll(assets.Dir()).empty());
    EXPECT_EQ(db.FindLeaderBoardData(), nullptr);
}

}  // namespace
