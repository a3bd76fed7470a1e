#pragma once

#include "game/board/item_type.h"
#include "game/utilities/corner.h"
#include "game/utilities/direction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

namespace game {

// How an enumeration opts into Enums::AllValues (C++ cannot list an enumeration's values).
// Specialise EnumTraits for it, in namespace game, with one of:
//
//   template <> struct EnumTraits<MyEnum> {
//       static constexpr MyEnum max = MyEnum::Last;   // every value from min to max
//       static constexpr MyEnum min = MyEnum::First;  // optional; 0 when left out
//   };
//   template <> struct EnumTraits<MyGappedEnum> {
//       static constexpr std::array values{MyGappedEnum::A, MyGappedEnum::C};  // any order
//   };
//
// An enumeration without a specialisation is rejected at compile time.
template <typename E>
struct EnumTraits;

template <>
struct EnumTraits<Direction> {
    static constexpr Direction max = Direction::Left;
};
template <>
struct EnumTraits<Corner> {
    static constexpr Corner max = Corner::BottomRight;
};
template <>
struct EnumTraits<ItemType> {
    static constexpr ItemType max = ItemType::BonusItem;
};

namespace detail {

template <typename E>
concept EnumWithValueList = requires {
    EnumTraits<E>::values;
};
template <typename E>
concept EnumWithMax = requires {
    EnumTraits<E>::max;
};

template <typename E>
constexpr auto MakeAllValues() {
    if constexpr (EnumWithValueList<E>) {
        auto values = EnumTraits<E>::values;
        std::sort(values.begin(), values.end());
        return values;
    } else {
        using U = std::underlying_type_t<E>;
        constexpr U kMin = [] {
            if constexpr (requires { EnumTraits<E>::min; }) {
                return static_cast<U>(EnumTraits<E>::min);
            } else {
                return U{0};
            }
        }();
        constexpr U kMax = static_cast<U>(EnumTraits<E>::max);
        static_assert(kMin <= kMax, "EnumTraits: min above max");
        std::array<E, static_cast<std::size_t>(kMax - kMin) + 1> values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<E>(kMin + static_cast<U>(i));
        return values;
    }
}

template <typename E>
inline constexpr auto kAllValues = MakeAllValues<E>();

}  // namespace detail

// An enumeration with an EnumTraits specialisation.
template <typename E>
concept ListedEnum = std::is_enum_v<E> &&(detail::EnumWithValueList<E> || detail::EnumWithMax<E>);

struct Enums {
    Enums() = delete;

    // Every value of E in ascending numeric order.
    template <ListedEnum E>
    static std::span<const E> AllValues() {
        return detail::kAllValues<E>;
    }
};

}  // namespace game
