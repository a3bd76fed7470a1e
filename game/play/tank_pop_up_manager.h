#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "game/board/item_type.h"

#include <vector>

namespace engine {
class CanvasGroup;
}

namespace game {

class Item;
class ItemPopUp;

// The goal pop-ups of one tank.
class TankPopUpManager : public engine::Component {
public:
    const engine::Template* itemPopUpTemplate = nullptr;
    std::vector<engine::Ref<ItemPopUp>> popUpList;

    void AddPopUp(ItemType type, int nb);
    void SetUpRecipe(ItemType type, int quantity) { AddPopUp(type, quantity); }
    void UpdateValue(ItemType type, int value, int goalValue, int quantityAdded);
    void ClearPopUp();
};

// Pop-ups of the recipe's ingredients that a link does not contain. The game never calls
// Show or Hide; the scene may.
class RecipeNeed : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    const engine::Template* itemPopUpTemplate = nullptr;
    float alphaMin = 0.0f;
    engine::Tween showTween;
    std::vector<engine::Ref<ItemPopUp>> popUpList;

    void Show(const std::vector<Item*>& linkedItems);
    void Hide();
    ItemPopUp* GetType(ItemType type) const;
    void AddItem(ItemType type);
    void RemoveItem(ItemPopUp& popUp);
    void ClearPopUp();
};

}  // namespace game
