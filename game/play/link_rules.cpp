/*
 * Classifies ingredients by reading their state alone: the kind that a whole link counts as, and
 * whether one ingredient is within a super link's reach.
 */
#include "game/play/link_rules.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "game/board/item.h"

namespace game {

ItemType GetReferenceType(const std::vector<Item*>& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (*it != nullptr && (*it)->itemType != ItemType::BonusItem) return (*it)->itemType;
    return ItemType::BonusItem;
}

bool IsSweptBySuperLink(const Item& item) {
    return item.attach && !item.followAttach && item.Object().Layer() == engine::layers::Item;
}

}  // namespace game
