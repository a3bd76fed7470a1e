#pragma once

#include "engine/log/log.h"
#include "engine/random/random.h"

#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <typeinfo>

namespace game {

// A list that is only read: indexable and counted (std::vector, std::array, std::span, ...).
template <typename L>
concept ReadOnlyList =
    std::ranges::random_access_range<const L> && std::ranges::sized_range<const L>;

// A list whose last element can be taken off (std::vector, std::deque, ...).
template <typename L>
concept ShrinkableList = requires(L& list) {
    typename L::value_type;
    list.back();
    list.pop_back();
    { list.empty() } -> std::convertible_to<bool>;
};

namespace detail {
std::string DemangledTypeName(const std::type_info& type);
}  // namespace detail

// The name of T as written in the code ("int", "game::ItemType"), for log lines.
template <typename T>
std::string ReadableTypeName() {
    return detail::DemangledTypeName(typeid(T));
}

// List operations. "Empty value" is a value-initialised element (0, null, an empty string).
struct Collections {
    Collections() = delete;

    template <ReadOnlyList L>
    static bool IsInRange(const L& list, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < std::ranges::size(list);
    }

    template <ReadOnlyList L>
    static int LastIndex(const L& list) {
        return static_cast<int>(std::ranges::size(list)) - 1;
    }

    // The last element; for an empty list the error is logged and the empty value returned.
    template <ReadOnlyList L>
    static std::ranges::range_value_t<L> LastElement(const L& list) {
        using T = std::ranges::range_value_t<L>;
        const auto count = std::ranges::size(list);
        if (count == 0) {
            engine::log::Error("Returning default value of type {} because list is empty.",
                               ReadableTypeName<T>());
            return T{};
        }
        return std::ranges::begin(list)[static_cast<std::ptrdiff_t>(count - 1)];
    }

    // An empty list stays as it is.
    template <ShrinkableList L>
    static void RemoveLast(L& list) {
        if (!list.empty()) list.pop_back();
    }

    // Takes off the last element into `element` and returns true; for an empty list `element`
    // gets the empty value and the answer is false (nothing is logged).
    template <ShrinkableList L>
    static bool RemoveAndGetLast(L& list, typename L::value_type& element) {
        if (list.empty()) {
            element = typename L::value_type{};
            return false;
        }
        element = std::move(list.back());
        list.pop_back();
        return true;
    }

    // Reorders in place, every order equally likely (Fisher-Yates), with a generator seeded
    // from the clock: deliberately not reproducible and independent of the global generator.
    template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
    static void Shuffle(L& list) {
        engine::DeterministicRng rng = engine::DeterministicRng::FromClock();
        Shuffle(list, rng);
    }
    // The same with a given generator (a seeded one makes the order reproducible).
    template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
    static void Shuffle(L& list, engine::DeterministicRng& rng) {
        const auto first = std::ranges::begin(list);
        for (auto n = static_cast<int>(std::ranges::size(list)); n >= 2; --n) {
            const int k = rng.Next(0, n);
            std::ranges::iter_swap(first + (n - 1), first + k);
        }
    }
};

}  // namespace game
