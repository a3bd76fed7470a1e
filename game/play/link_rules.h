#pragma once

#include "game/board/item_type.h"

#include <vector>

namespace game {

class Item;

// The kind of a link: that of its last ingredient that is not a bonus ingredient, searching
// from the end; BonusItem for an empty link or one of bonus ingredients only.
ItemType GetReferenceType(const std::vector<Item*>& items);

}  // namespace game
