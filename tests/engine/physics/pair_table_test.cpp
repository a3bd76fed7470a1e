/*
 * Fills a pair table, makes room in it halfway and then resets it, checking that stored values
 * survive the growth and that a reset drops them but keeps the capacity.
 */
#include "engine/physics/pair_table.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace engine {
namespace {

TEST(PairTable, KeepsItsKeysWhenMadeRoomForAndForgetsThemWhenReset) {
    PairTable table;
    table.Reset(4);
    // The index fills the high half and i * 7 + 1 the low one, so key 3 is 3 << 32 | 22 and no key
    // is zero.
    const auto key = [](std::uint32_t i) { return (std::uint64_t{i} << 32) | (i * 7u + 1u); };
    for (std::uint32_t i = 0; i < 4; ++i) table.Insert(key(i), i);
    table.Reserve(1000);
    EXPECT_GE(table.Capacity(), 1000u);
    for (std::uint32_t i = 4; i < 1000; ++i) table.Insert(key(i), i);
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(table.Find(key(i)), i) << i;
    EXPECT_EQ(table.Find(key(1000)), PairTable::kNone);
    const std::size_t capacity = table.Capacity();
    table.Reserve(10);  // less than there is room for: nothing changes
    EXPECT_EQ(table.Capacity(), capacity);
    EXPECT_EQ(table.Find(key(3)), 3u);
    table.Reset(10);
    EXPECT_EQ(table.Find(key(3)), PairTable::kNone);
    EXPECT_EQ(table.Capacity(), capacity);
}

}  // namespace
}  // namespace engine
