#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The ingredient kinds. BonusItem is the wildcard; None marks no kind and is never spawned.
enum class ItemType : std::int32_t {
    None = 0,
    Carrot = 1,
    Eggplant = 2,
    Tomato = 3,
    Pepper = 4,
    Watermelon = 5,
    Lettuce = 6,
    BonusItem = 7,
};

inline constexpr int kItemTypeCount = 8;

std::string_view ItemTypeName(ItemType type);
// Accepts the names above exactly ("Carrot", "BonusItem", ...).
std::optional<ItemType> ParseItemType(std::string_view name);

}  // namespace game
