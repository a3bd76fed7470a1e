#pragma once

#include "engine/core/callback_list.h"

#include <vector>

namespace game {

class Item;
class Recipe;

// Turns a level's recipe into tanks and resolves finished links.
class RecipeManager {
public:
    static inline engine::Hook<const std::vector<Item*>&> LinkedRecipe;
    static inline engine::QueryHook<const Recipe*> GetRandomRecipe;
};

}  // namespace game
