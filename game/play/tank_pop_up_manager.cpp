/*
 * Manages two sets of icon pop-ups, both spawned from the scene's pool as children of their owner.
 * TankPopUpManager shows a tank's goal and progress: Tank adds the pop-up, updates it after each
 * link and clears it on despawn. RecipeNeed shows which kinds of the recipe a link does not yet
 * contain, and fades them through a canvas group. Both draw their icons from the current level and
 * empty their lists through DespawnAll.
 */
#include "game/play/tank_pop_up_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget_tweens.h"
#include "game/board/item.h"
#include "game/board/item_setting.h"
#include "game/board/level_manager.h"
#include "game/flow/level_data.h"
#include "game/play/item_pop_up.h"
#include "game/play/recipe_manager.h"

#include <algorithm>
#include <stdexcept>

namespace game {
namespace {
// The icon of a kind from the current level's item settings, or none.
const engine::Sprite* IconOf(ItemType type) {
    const LevelManager* board = LevelManager::Instance();
    const LevelData* level = board != nullptr ? board->levelData : nullptr;
    const ItemSetting* setting = level != nullptr ? level->GetItemSetting() : nullptr;
    return setting != nullptr ? setting->IconOf(type) : nullptr;
}

// A missing template, or one without an ItemPopUp, is a setup error and throws, so callers always
// get a usable reference.
ItemPopUp& SpawnPopUp(engine::Component& owner, const engine::Template* tmpl) {
    if (tmpl == nullptr) throw std::logic_error("no pop-up template is set");
    engine::GameObject& o = owner.GetScene().Pool().Spawn(*tmpl, &owner.GetTransform());
    ItemPopUp* popUp = o.GetComponent<ItemPopUp>();
    if (popUp == nullptr) throw std::logic_error("the pop-up template has no ItemPopUp");
    return *popUp;
}

void DespawnAll(engine::Component& owner, std::vector<engine::Ref<ItemPopUp>>& list) {
    // References that no longer resolve are skipped, then dropped with the rest when the list is
    // cleared.
    for (auto& ref : list)
        if (ItemPopUp* p = ref.Get()) owner.GetScene().Pool().Despawn(p->Object());
    list.clear();
}
}  // namespace

void TankPopUpManager::AddPopUp(ItemType type, int nb) {
    ItemPopUp& popUp = SpawnPopUp(*this, itemPopUpTemplate);
    popUp.SetIcon(IconOf(type), type, nb);
    popUpList.emplace_back(&popUp);
}

void TankPopUpManager::UpdateValue(ItemType type, int value, int goalValue, int quantityAdded) {
    for (auto& ref : popUpList) {
        ItemPopUp* p = ref.Get();
        // Only the first pop-up of the kind is updated; an unknown kind changes nothing.
        if (p != nullptr && p->itemType == type) {
            p->UpdateValue(value, goalValue, quantityAdded);
            return;
        }
    }
}

void TankPopUpManager::ClearPopUp() { DespawnAll(*this, popUpList); }

// Can be called repeatedly without Hide: missing kinds are added back, shown ones are not doubled,
// and then the linked kinds are taken out. For a recipe of A, B, C and a link A, A, the icons B
// and C remain; the second A finds no pop-up and is skipped.
void RecipeNeed::Show(const std::vector<Item*>& linkedItems) {
    showTween.Kill();
    const std::optional<const Recipe*> recipe = RecipeManager::GetRandomRecipe.Ask();
    // Two things can be absent: an answer to the query, or a recipe in that answer.
    if (recipe && *recipe != nullptr) {
        for (const auto& [kind, count] : (*recipe)->_composition)
            if (GetType(kind) == nullptr) AddItem(kind);
    }
    for (Item* item : linkedItems)
        if (ItemPopUp* p = item != nullptr ? GetType(item->itemType) : nullptr) RemoveItem(*p);
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) return;
    // Each call starts again from full opacity before fading towards alphaMin.
    group->alpha = 1.0f;
    showTween = engine::FadeGroup(engine::TweenSystem::Of(GetScene()), *group, alphaMin, 0.1f)
                    .SetDelay(0.05f);
}

void RecipeNeed::Hide() {
    // A fade still running would overwrite the zero alpha set next.
    showTween.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
    ClearPopUp();
}

ItemPopUp* RecipeNeed::GetType(ItemType type) const {
    for (const auto& ref : popUpList)
        if (ItemPopUp* p = ref.Get(); p != nullptr && p->itemType == type) return p;
    return nullptr;
}

void RecipeNeed::AddItem(ItemType type) {
    ItemPopUp& popUp = SpawnPopUp(*this, itemPopUpTemplate);
    popUp.SetIcon(IconOf(type), type, 1);
    popUpList.emplace_back(&popUp);
}

void RecipeNeed::RemoveItem(ItemPopUp& popUp) {
    // Leaves the list before going back to the pool, where it could be reused while the list still
    // referred to it.
    auto it = std::find(popUpList.begin(), popUpList.end(), &popUp);
    if (it != popUpList.end()) popUpList.erase(it);
    GetScene().Pool().Despawn(popUp.Object());
}

void RecipeNeed::ClearPopUp() { DespawnAll(*this, popUpList); }

}  // namespace game
