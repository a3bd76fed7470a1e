/*
 * Translates ingredient kinds to names and back through one shared table.
 */
#include "game/board/item_type.h"

namespace game {
namespace {
// Indexed by the enum value, so the order must match ItemType.
constexpr std::string_view kNames[kItemTypeCount] = {
    "None", "Carrot", "Eggplant", "Tomato", "Pepper", "Watermelon", "Lettuce", "BonusItem"};
}

std::string_view ItemTypeName(ItemType type) {
    const auto i = static_cast<std::int32_t>(type);
    return (i >= 0 && i < kItemTypeCount) ? kNames[i] : std::string_view("Unknown");
}

// Case matters, and "Unknown" gives no kind.
std::optional<ItemType> ParseItemType(std::string_view name) {
    for (int i = 0; i < kItemTypeCount; ++i)
        if (kNames[i] == name) return static_cast<ItemType>(i);
    return std::nullopt;
}

}  // namespace game
