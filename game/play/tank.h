#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/board/item_type.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class Item;
class TankPopUpManager;

// One recipe tank: collects the ingredients of one kind up to its goal.
class Tank : public engine::Component {
public:
    // Raised once for every super link.
    static inline engine::Hook<> SuperLink;

    engine::Ref<TankPopUpManager> tankPopUpManager;
    // Scatter of throw targets: x the half-width along world X, y along world Z.
    engine::Vec2 offsetRange{0.3f, 0.3f};
    engine::Ref<engine::GameObject> aimingPoint;
    std::vector<engine::Ref<Item>> listItemGathered;
    ItemType tankType = ItemType::None;
    int quantityGoal = 0;
    int quantityGathered = 0;

    void Initialize(ItemType type, int goal);
    // Takes a link of this tank's kind (the list is changed); bonus ingredients multiply its
    // value, a link of `bonusSize` or more sweeps every such ingredient on the board.
    void AddItems(std::vector<Item*>& items, int bonusSize);
    bool IsCompleted() const { return tankType != ItemType::None && quantityGathered >= quantityGoal; }
    void DespawnSelf();

private:
    std::vector<Item*> bonusItems_;  // reused by AddItems
};

}  // namespace game
