/*
 * Exercises the list helpers on full, tiny and empty lists. Reading the last element of an empty
 * list is reported as an error and yields a value-initialised result, while removing from an empty
 * list stays silent. The shuffle is checked twice: once that it loses and repeats nothing, once
 * that its orders come out evenly.
 */
#include "game/utilities/collections.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::log::Level;

TEST(Collections, RangeAndLastIndex) {
    const std::vector<int> list{4, 5, 6};
    EXPECT_FALSE(Collections::IsInRange(list, -1));
    EXPECT_TRUE(Collections::IsInRange(list, 0));
    EXPECT_TRUE(Collections::IsInRange(list, 2));
    EXPECT_FALSE(Collections::IsInRange(list, 3));
    EXPECT_EQ(Collections::LastIndex(list), 2);
    // An empty list gives -1, an index that IsInRange turns down.
    EXPECT_EQ(Collections::LastIndex(std::vector<int>{}), -1);
    EXPECT_EQ(Collections::LastElement(std::array<int, 2>{7, 8}), 8);
}

TEST(Collections, LastElementOfAnEmptyListLogsAndReturnsTheEmptyValue) {
    engine::log::Capture capture;
    EXPECT_EQ(Collections::LastElement(std::vector<int>{}), 0);
    EXPECT_EQ(Collections::LastElement(std::vector<std::string>{}), "");
    EXPECT_EQ(Collections::LastElement(std::vector<const int*>{}), nullptr);
    // One error per call above; the messages carry the element type, so int and int const* read
    // differently.
    ASSERT_EQ(capture.CountLevel(Level::Error), 3);
    EXPECT_TRUE(
        capture.Has(Level::Error, "Returning default value of type int because list is empty."));
    EXPECT_TRUE(capture.Has(Level::Error,
                            "Returning default value of type int const* because list is empty."));
}

TEST(Collections, RemoveAndGetLastHandsOutTheLastElement) {
    engine::log::Capture capture;
    std::vector<std::string> list{"a", "b"};
    std::string out = "x";
    EXPECT_TRUE(Collections::RemoveAndGetLast(list, out));
    EXPECT_EQ(out, "b");
    EXPECT_EQ(list, std::vector<std::string>{"a"});
    Collections::RemoveLast(list);
    EXPECT_TRUE(list.empty());
    Collections::RemoveLast(list);
    EXPECT_TRUE(list.empty());

    // Preset to a non-empty text, so the check below proves that a failed removal overwrites the
    // output.
    out = "x";
    EXPECT_FALSE(Collections::RemoveAndGetLast(list, out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Collections, ShuffleIsAPermutationAndKeepsTinyLists) {
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[static_cast<std::size_t>(i)] = i;
    const std::vector<int> original = list;
    Collections::Shuffle(list);
    EXPECT_NE(list, original);  // 1 in 50! to fail by chance
    // Sorting brings back 0 to 49 only if no element was lost or doubled.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, original);

    std::vector<int> empty;
    Collections::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{42};
    Collections::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(Collections, ShuffleGivesEveryOrderAlike) {
    // 6000 shuffles of three: each of the six orders about 1000 times (sd about 29), so a
    // generator that skips orders (a cyclic shuffle reaches only two) or favours some fails.
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> list{0, 1, 2};
        Collections::Shuffle(list);
        ++seen[list];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        // The limits lie 200 from the expected 1000, nearly seven standard deviations, so a fair
        // shuffle has next to no chance of failing here.
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
}

}  // namespace
}  // namespace game
