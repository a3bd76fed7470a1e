/*
 * Checks how a player's rank is drawn, stored, lowered and clamped, and how the data supplies
 * names and flags. The rank tests go through the board and read the result from Prefs, while the
 * data tests need no scene. Random draws are repeated under fixed seeds, so the ends of a range
 * can be demanded exactly and the outcome doesn't vary between runs.
 */
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/leaderboard/leaderboard_fixture.h"

#include <climits>
#include <set>
#include <string>

namespace leaderboard_test {
namespace {

using RankTest = LeaderboardFixture;
using engine::Prefs;

TEST_F(RankTest, TheFirstRankIsDrawnFromItsRangeAndStoredOnlyByTheFirstVisit) {
    std::set<int> drawn;
    for (int i = 0; i < 20; ++i) {
        // With no rank stored, GetRank() draws one and leaves Prefs alone, so two calls may
        // disagree. The rank becomes fixed once a visit stores it.
        const int rank = board->GetRank();
        EXPECT_GE(rank, 1000);
        EXPECT_LT(rank, 2000);
        drawn.insert(rank);
    }
    EXPECT_GT(drawn.size(), 1u) << "drawn again on every call until stored";
    EXPECT_FALSE(Prefs::HasKey(lb::Leaderboard::PlayerRankKey));

    board->ShowNoProgress();
    const int first = StoredRank();
    EXPECT_GE(first, 1000);
    EXPECT_LT(first, 2000);
    // 90 frames are 1.5 s, enough for 0.3 s of growth and a count of up to 1 s.
    Frames(90);
    EXPECT_EQ(Header(), first);
    EXPECT_EQ(RankOf(*Popup().playerItem), first) << "no climb";
    board->ShowNoProgress();
    EXPECT_EQ(StoredRank(), first);
}

TEST_F(RankTest, ResetStoresAFreshFirstRank) {
    // Rank 3 lies outside the first-rank range, so the checks can't pass on a value that was left
    // in place.
    Prefs::SetInt(lb::Leaderboard::PlayerRankKey, 3);
    board->Reset();
    EXPECT_GE(StoredRank(), 1000);
    EXPECT_LT(StoredRank(), 2000);
}

struct ClimbCase {
    const char* name;
    int stored;
    // The step is drawn from minStep up to but not including maxStep; equal bounds give that one
    // step.
    int minStep, maxStep;
    int lowest, highest;  // the new rank, both included
};

class Climb : public LeaderboardFixture, public ::testing::WithParamInterface<ClimbCase> {};

TEST_P(Climb, LowersTheStoredRankByOneStepButNeverPastFirst) {
    const ClimbCase& c = GetParam();
    data->minRankDecrement = c.minStep;
    data->maxRankDecrement = c.maxStep;
    std::set<int> seen;
    for (int seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        // Show() stores the lowered rank, so the start has to be put back for each seed or the
        // climbs would add up.
        Prefs::SetInt(lb::Leaderboard::PlayerRankKey, c.stored);
        board->Show();
        const int rank = StoredRank();
        EXPECT_GE(rank, c.lowest);
        EXPECT_LE(rank, c.highest);
        seen.insert(rank);
    }
    // Both ends must turn up within the 40 seeds, which catches a bound that is off by one as well
    // as a rank outside the range.
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
}

// From 500, steps of 10 to 29 give 490 down to 471. From 5, a step of 10 would give -5 and stops
// at 1. From 12 with bounds 10 and 11 the step can only be 10, which lands on 2, just short of the
// limit.
INSTANTIATE_TEST_SUITE_P(Steps, Climb,
                         ::testing::Values(ClimbCase{"From500", 500, 10, 30, 471, 490},
                                           ClimbCase{"PastFirst", 5, 10, 10, 1, 1},
                                           ClimbCase{"AtFirst", 1, 10, 30, 1, 1},
                                           ClimbCase{"OntoSecond", 12, 10, 11, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoredCase {
    const char* name;
    int stored;
    int reads;
};

class StoredOutOfRange : public LeaderboardFixture,
                         public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredOutOfRange, ReadsAsTheNearestRankAndTheBoardStillShowsIt) {
    const StoredCase& c = GetParam();
    Prefs::SetInt(lb::Leaderboard::PlayerRankKey, c.stored);
    engine::log::Capture log;
    EXPECT_EQ(board->GetRank(), c.reads);
    // One read gives one warning, so a rank that was clamped is reported but not repeated.
    EXPECT_EQ(log.CountContaining(engine::log::Level::Warning, "is out of range"), 1);
    board->Show();
    Frames(100);
    EXPECT_GE(StoredRank(), 1);
    // The climb starts from the clamped rank, so it can't end below it on the board: from 1 it
    // stays at 1.
    EXPECT_LE(StoredRank(), c.reads);
    EXPECT_EQ(Header(), StoredRank());
    for (int j = 1; j < 7; ++j) EXPECT_EQ(RankOf(Row(j)), RankOf(Row(j - 1)) + 1);
    EXPECT_EQ(log.CountLevel(engine::log::Level::Error), 0);
}

// The two int limits are where arithmetic on the raw value would overflow, so clamping has to come
// before any step or row offset.
INSTANTIATE_TEST_SUITE_P(Ranks, StoredOutOfRange,
                         ::testing::Values(StoredCase{"Negative", -40, 1}, StoredCase{"Zero", 0, 1},
                                           StoredCase{"Lowest", INT_MIN, 1},
                                           StoredCase{"Huge", INT_MAX, lb::Leaderboard::kMaxRank}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RankTest, ASecondLeaderboardTakesItsObjectAway) {
    engine::GameObject& extra = scene.CreateObject("SecondLeaderboard");
    extra.AddComponent<lb::Leaderboard>();
    // The extra object is gone after this frame, so it is looked up by name and the reference
    // isn't used again.
    Frames(1);
    EXPECT_EQ(scene.Find("SecondLeaderboard"), nullptr);
    EXPECT_EQ(lb::Leaderboard::Instance(), board);
}

TEST(LeaderBoardData, SplitsItsNamesAtLineFeedsOnly) {
    lb::LeaderBoardData data;
    // Four line feeds make five names. Empty names, spaces and the carriage return are kept, so a
    // list ending in a line feed yields an empty last name.
    data.usernamesText = "Ada\n\n Bo \r\nCy\n";
    data.InitializeUsernames();
    EXPECT_EQ(data.Usernames(), (std::vector<std::string>{"Ada", "", " Bo \r", "Cy", ""}));
}

TEST(LeaderBoardData, DrawsEveryNameAndFlagAndNeedsAFlag) {
    auto data = MakeData();
    std::set<std::string> names, flags;
    engine::Random::Seed(3);
    for (int i = 0; i < 200; ++i) {
        // Works without a call to InitializeUsernames() beforehand.
        const lb::PlayerInfo info = data->CreatePlayerInfo();
        EXPECT_FALSE(info.IsPlayer);
        names.insert(info.Username);
        flags.insert(info.Country.name);
    }
    // Comparing whole sets proves that each name came up and that nothing foreign did.
    EXPECT_EQ(names, (std::set<std::string>{"Ada", "Bo", "Cy", "Di", "Ed"}));
    EXPECT_EQ(flags, (std::set<std::string>{"flag_fr", "flag_jp", "flag_br"}));
    data->countries.clear();
    EXPECT_THROW(data->CreatePlayerInfo(), std::runtime_error);
}

}  // namespace
}  // namespace leaderboard_test
