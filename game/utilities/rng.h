#pragma once

#include "engine/random/random.h"
#include "game/utilities/collections.h"
#include "game/utilities/enums.h"

#include <cstddef>
#include <iterator>
#include <ranges>

namespace game {

// Random picks from the runtime's global generator (engine::Random), never from the level's.
struct RNG {
    RNG() = delete;

    // True when a uniform value in [0, 1] is at least 0.5.
    static bool Bool();

    // One of E's values, each equally likely.
    template <ListedEnum E>
    static E Enum() {
        const auto values = Enums::AllValues<E>();
        const int i = engine::Random::Range(0, static_cast<int>(values.size()));
        return values[static_cast<std::size_t>(i)];
    }

    // An element chosen uniformly; the empty value for an empty list.
    template <ReadOnlyList L>
    static std::ranges::range_value_t<L> GetRandom(const L& list) {
        const auto count = static_cast<int>(std::ranges::size(list));
        if (count == 0) return std::ranges::range_value_t<L>{};
        return std::ranges::begin(list)[engine::Random::Range(0, count)];
    }
};

}  // namespace game
