/*
 * Checks that the values of an enumeration come back in ascending numeric order, whichever way its
 * traits describe them. Two local enumerations cover the two descriptions, an explicit list and a
 * minimum with a maximum; the game's own enumerations go through the same helper.
 */
#include "game/utilities/enums.h"

#include "game/utilities/rng.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace game::test_enums {
enum class Gapped : int { C = 30, A = -10, B = 20 };
enum class Offset : unsigned char { First = 5, Second, Third };
}  // namespace game::test_enums

namespace game {
// Specialisations belong in the namespace of EnumTraits and must come before the first use, hence
// ahead of the unnamed namespace. The list is unsorted (30, -10, 20), so the expected order A, B,
// C shows sorting by value and not by position.
template <>
struct EnumTraits<test_enums::Gapped> {
    static constexpr std::array values{test_enums::Gapped::C, test_enums::Gapped::A,
                                       test_enums::Gapped::B};
};
template <>
struct EnumTraits<test_enums::Offset> {
    // Only the two ends are given: 5 to 7 yields First, Second and Third.
    static constexpr test_enums::Offset min = test_enums::Offset::First;
    static constexpr test_enums::Offset max = test_enums::Offset::Third;
};

namespace {

template <typename E>
std::vector<E> All() {
    const auto values = Enums::AllValues<E>();
    return {values.begin(), values.end()};
}

TEST(Enums, AllValuesInAscendingOrder) {
    EXPECT_EQ(All<Direction>(), (std::vector<Direction>{Direction::Up, Direction::Right,
                                                        Direction::Down, Direction::Left}));
    EXPECT_EQ(All<Corner>(), (std::vector<Corner>{Corner::TopLeft, Corner::TopRight,
                                                  Corner::BottomLeft, Corner::BottomRight}));
    const std::vector<ItemType> items = All<ItemType>();
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItemTypeCount));
    for (int i = 0; i < kItemTypeCount; ++i)
        EXPECT_EQ(items[static_cast<std::size_t>(i)], static_cast<ItemType>(i));
    EXPECT_EQ(All<test_enums::Gapped>(),
              (std::vector<test_enums::Gapped>{test_enums::Gapped::A, test_enums::Gapped::B,
                                               test_enums::Gapped::C}));
    EXPECT_EQ(All<test_enums::Offset>(), (std::vector<test_enums::Offset>{
                                             test_enums::Offset::First, test_enums::Offset::Second,
                                             test_enums::Offset::Third}));
}

}  // namespace
}  // namespace game
