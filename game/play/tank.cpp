/*
 * Collects ingredients for one recipe entry and decides what becomes of a link given to it.
 * AddItems first pops the bonus ingredients, then replaces a large enough link with a sweep of the
 * board, and last either pops the result, if the tank is already full, or throws it into the tank
 * and counts it. Tanks come from a pool, so Initialize has to reset the state left from earlier
 * use, and DespawnSelf hands the object back.
 */
#include "game/play/tank.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/random/random.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_data.h"
#include "game/play/in_game_feedback_text.h"
#include "game/play/link_rules.h"
#include "game/play/tank_pop_up_manager.h"

#include <algorithm>

namespace game {

void Tank::Initialize(ItemType type, int goal) {
    tankType = type;
    quantityGoal = goal;
    // AddPopUp only appends; it is DespawnSelf that removes the pop-up of the tank's previous use.
    if (TankPopUpManager* popUps = tankPopUpManager.Get()) popUps->AddPopUp(type, goal);
    listItemGathered.clear();
    // A tank takes a whole link even past its goal: it can hold every ingredient of the level.
    const SpawningManager* spawning = SpawningManager::Instance();
    const LevelData* level = spawning != nullptr ? spawning->levelData : nullptr;
    const auto most = static_cast<std::size_t>(std::max(goal, level != nullptr ? level->MaxEntityUp() : 0));
    listItemGathered.reserve(most);
    bonusItems_.reserve(most);
    quantityGathered = 0;
}

namespace {
bool Gathered(const std::vector<engine::Ref<Item>>& list, const Item* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

void Tank::AddItems(std::vector<Item*>& items, int bonusSize) {
    // Taken before the bonus ingredients leave the list, so they count towards the praise. With a
    // bonusSize of 8, links of 5 to 7 earn it.
    const int linked = static_cast<int>(items.size());
    // A full tank pops the whole link: nothing to praise.
    if (!IsCompleted() && linked > 4 && linked < bonusSize &&
        !InGameFeedbackText::ShowSpriteFeedback.Empty())
        InGameFeedbackText::ShowSpriteFeedback.Invoke();

    // Bonus ingredients pop where they are and multiply the link's value.
    int multiplier = 1;
    // Collected in a list of their own first, because erasing from items while looping over it
    // would invalidate the loop.
    bonusItems_.clear();
    for (Item* item : items)
        if (item->itemType == ItemType::BonusItem) bonusItems_.push_back(item);
    for (Item* item : bonusItems_) {
        items.erase(std::find(items.begin(), items.end(), item));
        item->Clicked(engine::Vec3(0.0f), 0, static_cast<int>(items.size()) - 1, true, false);
        ++multiplier;
    }

    bool bonusMatch = false;
    if (!items.empty() && static_cast<int>(items.size()) >= bonusSize) {
        if (!SuperLink.Empty()) SuperLink.Invoke();
        const ItemType type = items.front()->itemType;
        items.clear();
        if (SpawningManager* spawning = SpawningManager::Instance()) {
            items.reserve(spawning->GetItemList().size());
            for (const auto& ref : spawning->GetItemList()) {
                Item* item = ref.Get();
                // Ingredients this tank has already gathered are left out, so none is counted or
                // thrown twice.
                if (item != nullptr && item->itemType == type && IsSweptBySuperLink(*item) &&
                    !Gathered(listItemGathered, item))
                    items.push_back(item);
            }
        }
        bonusMatch = true;
    }

    const int count = static_cast<int>(items.size());
    // Tested before this link is added: a full tank pops the link and keeps its count, while one
    // just short of its goal takes the whole link.
    if (IsCompleted()) {
        for (int k = 0; k < count; ++k)
            items[static_cast<std::size_t>(k)]->Clicked(engine::Vec3(0.0f), k, count - 1, true, bonusMatch);
        return;
    }
    // Each bonus ingredient adds one to the factor: 4 ordinary ingredients with 2 bonus ones count
    // as 4 * 3 = 12. The total may pass the goal.
    quantityGathered += count * multiplier;
    const engine::Vec3 aim = aimingPoint ? aimingPoint->GetTransform().Position() : GetTransform().Position();
    for (int k = 0; k < count; ++k) {
        Item* item = items[static_cast<std::size_t>(k)];
        listItemGathered.emplace_back(item);
        engine::Vec3 destination = aim;
        // Every ingredient gets its own random target, 2 to 4 units above the aiming point and
        // scattered sideways, so they do not all fly to one spot.
        destination.y += engine::Random::Range(2.0f, 4.0f);
        destination.x += engine::Random::Range(-offsetRange.x, offsetRange.x);
        destination.z += engine::Random::Range(-offsetRange.y, offsetRange.y);
        item->Clicked(destination, k, count - 1, false, bonusMatch);
    }
    if (TankPopUpManager* popUps = tankPopUpManager.Get())
        popUps->UpdateValue(tankType, quantityGathered, quantityGoal, count);
}

void Tank::DespawnSelf() {
    // The pop-ups are cleared while the tank is still in use, before the pool can hand it out
    // again.
    if (TankPopUpManager* popUps = tankPopUpManager.Get()) popUps->ClearPopUp();
    GetScene().Pool().Despawn(Object());
}

}  // namespace game
