#pragma once

#include "game/board/item_type.h"

#include <vector>

namespace game {

class Item;

// The kind of a link: that of its last ingredient that is not a bonus ingredient, searching
// from the end; BonusItem for an empty link or one of bonus ingredients only.
ItemType GetReferenceType(const std::vector<Item*>& items);

// Whether a super link sweeps `item`: on its carrier and shown there, where a finger could link
// it. A hidden replacement and an ingredient already leaving for a tank or popping ride their
// carriers too, but taking them again would count what the player never saw and leave a second
// ingredient on a carrier.
bool IsSweptBySuperLink(const Item& item);

}  // namespace game
