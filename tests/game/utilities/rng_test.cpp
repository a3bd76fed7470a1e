/*
 * Checks the random picking helpers against the seeded engine generator: a long run must yield
 * every value at an even rate, reseeding must repeat the picks, and an empty list must still give
 * a value.
 */
#include "game/utilities/rng.h"

#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace game {
namespace {

TEST(RNG, PicksComeFromTheGlobalGeneratorAndCoverEveryValue) {
    engine::Random::Seed(1234);
    std::vector<int> first;
    int trues = 0;
    std::map<ItemType, int> kinds;
    std::map<std::string, int> picks;
    const std::vector<std::string> names{"a", "b", "c"};
    for (int i = 0; i < 4000; ++i) {
        trues += RNG::Bool() ? 1 : 0;
        ++kinds[RNG::Enum<ItemType>()];
        ++picks[RNG::GetRandom(names)];
    }
    // 4000 fair draws average 2000 with a standard deviation near 32, so a margin of 200 leaves
    // wide room.
    EXPECT_NEAR(trues, 2000, 200);
    // The map gains a key only when that kind is drawn, so its size shows coverage.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kItemTypeCount));
    for (const auto& [kind, count] : kinds) EXPECT_NEAR(count, 500, 120);
    EXPECT_EQ(picks.size(), 3u);

    // Same seed, same picks.
    engine::Random::Seed(99);
    std::vector<Direction> a;
    for (int i = 0; i < 20; ++i) a.push_back(RNG::Enum<Direction>());
    engine::Random::Seed(99);
    std::vector<Direction> b;
    for (int i = 0; i < 20; ++i) b.push_back(RNG::Enum<Direction>());
    EXPECT_EQ(a, b);
}

TEST(RNG, GetRandomOfAnEmptyListIsTheEmptyValue) {
    EXPECT_EQ(RNG::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(RNG::GetRandom(std::vector<std::string>{}), "");
}

}  // namespace
}  // namespace game
