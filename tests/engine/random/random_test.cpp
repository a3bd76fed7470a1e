/*
 * Pins down the engine's random numbers, both from DeterministicRng objects and from the global
 * Random functions. Fixed tables hold the raw outputs and some values derived from them, while
 * long loops of draws check ranges, evenness and precision. Apart from the clock test, the tests
 * use fixed seeds, so a statistical limit that holds once holds on the next run too. The Random
 * tests share one global generator, so each seeds it before drawing and does not depend on the
 * test that ran before.
 */
#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Takes the generator by value: the draws advance a copy, so the caller's generator stays where it
// was and may be const.
std::vector<std::uint32_t> Draws(DeterministicRng rng, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.NextUInt32());
    return out;
}

// Pearson's statistic of `counts` against equal expected counts.
double ChiSquare(const std::vector<int>& counts) {
    // Counts {12, 8} give an expected 10 and a statistic of 4/10 + 4/10 = 0.8. There must be at
    // least one draw: with a total of zero the division yields NaN, which fails the callers'
    // EXPECT_LT.
    double total = 0.0;
    for (int c : counts) total += c;
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0.0;
    for (int c : counts) sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(DeterministicRngTest, MatchesThePublishedPcg32Output) {
    // pcg32_srandom_r(42, 54) in the PCG reference demo ("pcg32-demo", round 1).
    const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    EXPECT_EQ(Draws(DeterministicRng(42, 54), 6), expected);
    // Without a second argument the generator must run on the same stream as with 54, so changing
    // that default changes every sequence made from a seed alone.
    EXPECT_EQ(Draws(DeterministicRng(42), 6), expected);
}

TEST(DeterministicRngTest, DerivedDrawsAreStableAcrossReleases) {
    // Level content depends on these mappings. Both tables follow from the reference outputs
    // above: Next is (output * span) >> 32, NextDouble joins the top 27 and 26 bits of two outputs.
    DeterministicRng dice(42);
    std::vector<int> rolls;
    // The first output, 0xa15c02b7, is about 0.6303 of 2^32: 0.6303 * 6 = 3.78, cut down to 3.
    for (int i = 0; i < 6; ++i) rolls.push_back(dice.Next(0, 6));
    EXPECT_EQ(rolls, (std::vector<int>{3, 2, 4, 3, 4, 4}));

    DeterministicRng shifted(42);
    std::vector<int> offsets;
    // The span is 100 and min is added last: 63.03 becomes 63, and 63 - 50 = 13. The second
    // output, about 0.4816 of 2^32, gives 48 - 50 = -2.
    for (int i = 0; i < 6; ++i) offsets.push_back(shifted.Next(-50, 50));
    EXPECT_EQ(offsets, (std::vector<int>{13, -2, 22, 1, 24, 29}));

    EXPECT_DOUBLE_EQ(DeterministicRng(42).NextDouble(), 0.6303102186438938);
}

TEST(DeterministicRngTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    EXPECT_EQ(Draws(DeterministicRng::FromSeed(-123), 100),
              Draws(DeterministicRng::FromSeed(-123), 100));
    EXPECT_NE(Draws(DeterministicRng::FromSeed(1), 100), Draws(DeterministicRng::FromSeed(2), 100));
    // A seed and its negative must not fall together, as they would if the sign were dropped.
    EXPECT_NE(Draws(DeterministicRng::FromSeed(-1), 100),
              Draws(DeterministicRng::FromSeed(1), 100));
    // Same seed, different second argument: the stream alone must change the sequence.
    EXPECT_NE(Draws(DeterministicRng(7, 1), 100), Draws(DeterministicRng(7, 2), 100));
}

TEST(DeterministicRngTest, ClockSeededGeneratorsDifferEvenWhenMadeBackToBack) {
    // Two calls this close together can read the same tick of a coarse clock, so the time alone is
    // not enough to keep them apart.
    const DeterministicRng first = DeterministicRng::FromClock();
    const DeterministicRng second = DeterministicRng::FromClock();
    EXPECT_NE(Draws(first, 8), Draws(second, 8));
}

TEST(DeterministicRngTest, NextStaysInItsRangeAndReachesBothEnds) {
    struct Case {
        int min;
        int max;
    };
    // The upper bound is exclusive, so {0, 1} can yield 0 alone and the last case stops at INT_MAX
    // - 1. The widest case has ten values, which makes missing an end in 5000 draws practically
    // impossible.
    const Case cases[] = {{0, 1}, {0, 2}, {-5, 5}, {-10, -7}, {100, 107}, {INT_MAX - 3, INT_MAX}};
    DeterministicRng rng(2024);
    for (const Case& c : cases) {
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 5000; ++i) {
            const int v = rng.Next(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_EQ(lowest, c.min);
        EXPECT_EQ(highest, c.max - 1);
    }
}

TEST(DeterministicRngTest, FullAndNearFullRangesStayInRange) {
    DeterministicRng rng(5);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 10000; ++i) {
        // The span here is 2^32 - 1, which does not fit in an int; computing max - min in signed
        // arithmetic would overflow.
        const int v = rng.Next(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
        const int w = rng.Next(INT_MIN + 1, INT_MAX);
        ASSERT_GT(w, INT_MIN);
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(DeterministicRngTest, EmptyRangeGivesMinWithoutDrawing) {
    DeterministicRng rng(9);
    EXPECT_EQ(rng.Next(4, 4), 4);
    EXPECT_EQ(rng.Next(4, 3), 4);
    EXPECT_EQ(rng.Next(INT_MAX, INT_MIN), INT_MAX);
    // A fresh generator with the same seed gives its first output here, so the match proves that
    // none of the three calls above used one up.
    EXPECT_EQ(rng.NextUInt32(), DeterministicRng(9).NextUInt32());
}

TEST(DeterministicRngTest, NextIsUniformOverTenValues) {
    DeterministicRng rng(77);
    std::vector<int> counts(10, 0);
    // Adding 3 moves the results -3..6 onto the indices 0..9, with 10000 draws expected in each.
    for (int i = 0; i < 100000; ++i) ++counts[rng.Next(-3, 7) + 3];
    // 9 degrees of freedom: 27.9 is the 0.1% tail; the seed is fixed, so this cannot flake.
    EXPECT_LT(ChiSquare(counts), 40.0);
}

TEST(DeterministicRngTest, WideRangesHaveNoModuloBias) {
    // With 3 * 2^30 values a plain modulo would give the lowest third twice the share of the
    // others.
    constexpr std::int64_t kThird = std::int64_t{1} << 30;
    DeterministicRng rng(3);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 30000; ++i) {
        // The sum is done in 64 bits and comes to 2^30, which fits in an int again.
        const std::int64_t v = rng.Next(INT_MIN, static_cast<int>(INT_MIN + 3 * kThird));
        // v is 64 bits wide, so v - INT_MIN cannot overflow; it stays below 3 * 2^30 and the index
        // below 3. Plain modulo would give counts near 15000, 7500 and 7500, a statistic of about
        // 3750 against the limit of 20.
        ++counts[static_cast<std::size_t>((v - INT_MIN) / kThird)];
    }
    EXPECT_LT(ChiSquare(counts), 20.0);
}

TEST(DeterministicRngTest, RealsStayInTheirIntervalsAndSpreadEvenly) {
    DeterministicRng rng(11);
    std::vector<int> doubles(10, 0);
    std::vector<int> floats(10, 0);
    for (int i = 0; i < 100000; ++i) {
        const double d = rng.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        // No clamp is needed: even the largest double below 1 gives a product below 10.
        ++doubles[static_cast<std::size_t>(d * 10.0)];
        const float f = rng.NextFloatInclusive();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        // f may be exactly 1, which would give index 10; the clamp counts it in the last bucket.
        ++floats[std::min<std::size_t>(static_cast<std::size_t>(f * 10.0f), 9)];
    }
    EXPECT_LT(ChiSquare(doubles), 40.0);
    EXPECT_LT(ChiSquare(floats), 40.0);
}

TEST(DeterministicRngTest, NextDoubleUsesMoreThanThirtyTwoBits) {
    DeterministicRng rng(13);
    bool sawFineBits = false;
    for (int i = 0; i < 100 && !sawFineBits; ++i) {
        // The factor is 2^32. A double built from a single 32-bit output would become a whole
        // number here, so any fraction left proves that finer bits are filled.
        const double scaled = rng.NextDouble() * 4294967296.0;
        sawFineBits = scaled != std::floor(scaled);
    }
    EXPECT_TRUE(sawFineBits);
}

TEST(RandomTest, SeedMakesTheGlobalGeneratorRepeatable) {
    Random::Seed(99);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Value());
    const int firstInt = Random::Range(0, 1000);
    Random::Seed(99);
    std::vector<float> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random::Value());
    EXPECT_EQ(first, second);
    // Drawing from Generator() directly must give what Range gave at the same point, so both use
    // one generator and one mapping.
    EXPECT_EQ(Random::Generator().Next(0, 1000), firstInt);
}

TEST(RandomTest, RangesKeepTheirBounds) {
    Random::Seed(1);
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // Neither bound is exact in binary, so interpolating between them can round past an end.
        // The checks allow no tolerance for that.
        const float r = Random::Range(0.1f, 0.3f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.3f);
        // Reversed float bounds still span the interval between them, whereas the reversed integer
        // range below gives its first argument.
        const float reversed = Random::Range(2.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 2.0f);
        const int n = Random::Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(n, 2147483647);
    }
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(Random::Range(8, 8), 8);
    EXPECT_EQ(Random::Range(8, 2), 8);
}

TEST(RandomTest, SphereAndCirclePointsAreUniform) {
    Random::Seed(21);
    constexpr int kDraws = 20000;
    double ballRadius = 0.0;
    double discRadius = 0.0;
    Vec3 directionSum(0.0f);
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 inBall = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(inBall), 1.0f + 1e-6f);
        ballRadius += glm::length(inBall);

        const Vec3 onSphere = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(onSphere), 1.0f, 1e-5f);
        // The mean of 20000 independent directions has a length of about 1 / sqrt(20000) = 0.007,
        // well under the 0.03 allowed below.
        directionSum += onSphere;

        const Vec2 inDisc = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(inDisc), 1.0f + 1e-6f);
        discRadius += glm::length(inDisc);
    }
    // Uniform in the ball the mean radius is 3/4, in the disc 2/3; a point drawn with a uniform
    // radius would average 1/2.
    EXPECT_NEAR(ballRadius / kDraws, 0.75, 0.01);
    EXPECT_NEAR(discRadius / kDraws, 2.0 / 3.0, 0.01);
    // Directions cancel out when every side of the sphere is as likely.
    EXPECT_LT(glm::length(directionSum / static_cast<float>(kDraws)), 0.03f);
}

}  // namespace
}  // namespace engine
