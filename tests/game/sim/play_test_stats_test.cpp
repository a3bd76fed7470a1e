/*
 * Checks the statistics that turn single play-test runs into figures for a level, using values
 * small enough to work out by hand. Summarize builds on the other helpers: the win rate gets a
 * Wilson interval, and moves left and game length get a median or percentile. Figures with no data
 * behind them come back empty instead of as zero.
 */
#include "game/sim/play_test_stats.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace game::sim {
namespace {

TEST(WilsonInterval, MatchesWorkedValuesAndStaysInsideZeroToOne) {
    struct Case {
        int wins, trials;
        double low, high;
    };
    const Case cases[] = {
        {5, 10, 0.2366, 0.7634},                     // symmetric about one half
        {0, 10, 0.0, 0.2775},                        // no win still leaves room above 0
        {10, 10, 0.7225, 1.0},                       // all wins still leaves room below 1
        {48, 50, 0.8654, 0.9890},                    // the normal interval would pass 1 here
        {1, 1, 0.2065, 1.0},      {0, 0, 0.0, 1.0},  // nothing known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wins << "/" << c.trials);
        const Interval i = WilsonInterval(c.wins, c.trials);
        // The expected values have four decimals, so the tolerance is half a unit of the last one.
        // For 10 wins in 10, the lower bound is 10 / (10 + 1.96 * 1.96), about 0.7225.
        EXPECT_NEAR(i.low, c.low, 5e-5);
        EXPECT_NEAR(i.high, c.high, 5e-5);
    }
}

// An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
TEST(MedianAndPercentile, OrderTheValuesFirstAndHandleSmallCounts) {
    const std::vector<double> odd = {9, 1, 5};
    const std::vector<double> even = {4, 1, 3, 2};
    EXPECT_EQ(Median(odd), 5.0);
    EXPECT_EQ(Median(even), 2.5);
    EXPECT_FALSE(Median({}).has_value());

    // A percentile is the value at a rank rounded up, with no interpolation. 10% of 50 is exactly
    // rank 5, and a rounding error in the product must not lift it to 6.
    std::vector<double> fifty(50);
    std::iota(fifty.rbegin(), fifty.rend(), 1.0);  // 50 down to 1
    EXPECT_EQ(Percentile(fifty, 10.0), 5.0) << "10% of 50 values: the 5th smallest, not the 6th";
    std::vector<double> eleven(11);
    std::iota(eleven.begin(), eleven.end(), 1.0);
    EXPECT_EQ(Percentile(eleven, 10.0), 2.0) << "1.1 values round up to the 2nd";
    EXPECT_EQ(Percentile(std::vector<double>{7}, 10.0), 7.0);
    EXPECT_EQ(Percentile(std::vector<double>{3, 8}, 100.0), 8.0);
    EXPECT_FALSE(Percentile({}, 10.0).has_value());
}

// The winners' moves left are 4, 2 and 0: the median is 2, and the 10th percentile has rank 0.3,
// rounded up to the first value, 0. The stalled run counts in the win rate, 3 of 5, but not in the
// game lengths 10, 20, 25 and 30, whose median is 22.5.
TEST(Summarize, MovesLeftCountWinsOnlyAndStallsEndNothing) {
    std::vector<RunResult> runs(5);
    runs[0] = {
        .won = true, .movesLeft = 4, .links = 6, .linkedIngredients = 18, .gameSeconds = 10.0};
    runs[1] = {
        .won = false, .movesLeft = 0, .links = 10, .linkedIngredients = 20, .gameSeconds = 30.0};
    runs[2] = {
        .won = true, .movesLeft = 2, .links = 8, .linkedIngredients = 22, .gameSeconds = 20.0};
    runs[3] = {
        .won = false, .stalled = true, .links = 3, .linkedIngredients = 99, .gameSeconds = 900.0};
    runs[4] = {
        .won = true, .movesLeft = 0, .links = 10, .linkedIngredients = 30, .gameSeconds = 25.0};
    const LevelFigures f = Summarize(runs);
    EXPECT_EQ(f.runs, 5);
    EXPECT_EQ(f.wins, 3);
    EXPECT_EQ(f.stalls, 1);
    EXPECT_DOUBLE_EQ(f.winRate, 0.6);
    EXPECT_DOUBLE_EQ(f.winInterval.low, WilsonInterval(3, 5).low);
    EXPECT_EQ(f.movesLeftMedian, 2.0);
    EXPECT_EQ(f.movesLeftP10, 0.0);
    EXPECT_EQ(f.gameSecondsMedian, 22.5) << "the stalled run's 900 s is not a game length";
    ASSERT_TRUE(f.ingredientsPerMove.has_value());
    // Ingredients are 18 + 20 + 22 + 30 = 90 and links 6 + 10 + 8 + 10 = 34; the stalled run's 99
    // and 3 are left out.
    EXPECT_DOUBLE_EQ(*f.ingredientsPerMove, 90.0 / 34.0);

    // The second run keeps its default values, so the ratio is 10 / 5 over both runs.
    std::vector<RunResult> lost(2);
    lost[0].links = 5;
    lost[0].linkedIngredients = 10;
    const LevelFigures none = Summarize(lost);
    EXPECT_EQ(none.wins, 0);
    EXPECT_FALSE(none.movesLeftMedian.has_value());
    EXPECT_FALSE(none.movesLeftP10.has_value());
    EXPECT_DOUBLE_EQ(*none.ingredientsPerMove, 2.0);
}

}  // namespace
}  // namespace game::sim
