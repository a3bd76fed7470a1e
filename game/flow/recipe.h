#pragma once

#include "game/board/item_type.h"
#include "game/flow/asset.h"

#include <utility>
#include <vector>

namespace game {

// Kinds and counts, in authored order.
using RecipeComposition = std::vector<std::pair<ItemType, int>>;

class Recipe : public Asset {
public:
    // A fresh copy on every call: changing it never changes the asset.
    RecipeComposition Composition() const { return _composition; }

    // Recipe Properties
    RecipeComposition _composition;
};

}  // namespace game
