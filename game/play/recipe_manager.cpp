/*
 * Builds the row of tanks for a level and settles each link that PlayerController hands over.
 * Initialize must have stored the level and spawned the tanks before links can find one. A
 * finished link arrives through the LinkedRecipe hook, costs a move, and goes to the first tank of
 * its kind or, without one, to PopItems. Both may replace the contents of the shared list.
 * Afterwards a sound is chosen and the tanks are checked for the end of the level.
 */
#include "game/play/recipe_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/board/item.h"
#include "game/board/item_setting.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"
#include "game/play/link_rules.h"
#include "game/play/move_counter.h"
#include "game/play/tank.h"

#include <fmt/format.h>
#include <stdexcept>

namespace game {

using engine::Callback;

void RecipeManager::OnActivate() {
    subscriptions_ +=
        GetRandomRecipe.Connect(Callback<const Recipe*()>::Bind<&RecipeManager::OnGetRecipe>(this));
    subscriptions_ += LinkedRecipe.Connect(
        Callback<void(std::vector<Item*>&)>::Bind<&RecipeManager::CheckLinkedRecipe>(this));
}

void RecipeManager::OnDeactivate() {
    subscriptions_.Reset();
}

// Hands out the current level's recipe, the same one on each call, or null before a level is set.
const Recipe* RecipeManager::OnGetRecipe() const {
    return levelData != nullptr ? levelData->LevelRecipe() : nullptr;
}

void RecipeManager::Initialize(LevelData& level) {
    levelData = &level;
    const MapSetting* map = level.Map();
    const ZoomSetting* zoom = map != nullptr ? map->LevelZoom() : nullptr;
    if (zoom == nullptr)
        throw std::runtime_error(fmt::format("level '{}' has no map zoom setting for its tanks", level.Name()));
    engine::Transform& row = GetTransform();
    row.SetPosition(zoom->RecipeManagerPosition());
    // The previous level's tanks go back to the pool before new ones are spawned, so the list
    // holds one level's tanks only.
    DespawnTanks();
    if (tankTemplate == nullptr) throw std::logic_error("RecipeManager has no tank template");
    const float spacing = level.TankSpacing();
    int i = 0;
    if (const Recipe* recipe = level.LevelRecipe()) {
        for (const auto& [kind, goal] : recipe->_composition) {
            engine::GameObject& o = GetScene().Pool().Spawn(*tankTemplate, &row);
            Tank* tank = o.GetComponent<Tank>();
            if (tank == nullptr) throw std::logic_error("the tank template has no Tank");
            tank->Initialize(kind, goal);
            // Tanks are laid out to the right of the row's origin, one spacing apart; the whole
            // row is shifted afterwards.
            o.GetTransform().SetPosition(row.Position() +
                                         engine::Vec3(static_cast<float>(i) * spacing, 0.0f, 0.0f));
            tanks.emplace_back(tank);
            ++i;
        }
    }
    // Centre the row on x = 0; the tanks move with it.
    engine::Vec3 p = row.Position();
    // With 3 tanks and a spacing of 2 this gives (1 - 3) * 2 * 0.5 = -2, which puts the tanks at
    // -2, 0 and 2.
    p.x = (1.0f - static_cast<float>(tanks.size())) * spacing * 0.5f;
    row.SetPosition(p);
}

void RecipeManager::DespawnTanks() {
    for (auto& ref : tanks)
        if (Tank* tank = ref.Get()) tank->DespawnSelf();
    tanks.clear();
}

// A tank reference that no longer resolves does not hold the level open.
bool RecipeManager::CheckEndObjective() const {
    for (const auto& ref : tanks)
        if (const Tank* tank = ref.Get(); tank != nullptr && !tank->IsCompleted()) return false;
    return true;
}

// Without a level or its item settings, a default-constructed ItemSetting supplies the size, so
// callers get a threshold in either case.
int RecipeManager::SuperLinkSize() const {
    const ItemSetting* setting = levelData != nullptr ? levelData->GetItemSetting() : nullptr;
    return setting != nullptr ? setting->BonusCoinTriggerSize() : ItemSetting{}.BonusCoinTriggerSize();
}

void RecipeManager::CheckLinkedRecipe(std::vector<Item*>& items) {
    if (!MoveCounter::Move.Empty()) MoveCounter::Move.Invoke();
    const int bonusSize = SuperLinkSize();
    // The kind is read before AddItems or PopItems runs, as both can change the list. A link of
    // bonus ingredients only yields BonusItem.
    const ItemType type = GetReferenceType(items);
    Tank* target = nullptr;
    for (auto& ref : tanks) {
        if (Tank* tank = ref.Get(); tank != nullptr && tank->tankType == type) {
            target = tank;
            break;
        }
    }
    if (target != nullptr) {
        target->AddItems(items, bonusSize);
    } else {
        PopItems(items, bonusSize);
    }
    if (engine::AudioSource* source = audioSource.Get()) {
        const std::size_t clip = static_cast<int>(items.size()) >= bonusSize ? 1 : 0;
        // A clip list that is too short or has an empty slot means silence, not an error.
        if (clip < audioClips.size() && audioClips[clip] != nullptr) {
            source->clip = audioClips[clip];
            source->Play();
        }
    }
    if (CheckEndObjective() && !LevelController::EndLevel.Empty()) LevelController::EndLevel.Invoke();
}

void RecipeManager::PopItems(std::vector<Item*>& items, int bonusSize) {
    bool bonusMatch = false;
    // The emptiness test keeps front() valid even if the threshold were 0 or less.
    if (!items.empty() && static_cast<int>(items.size()) >= bonusSize) {
        if (!Tank::SuperLink.Empty()) Tank::SuperLink.Invoke();
        const ItemType type = items.front()->itemType;
        items.clear();
        if (SpawningManager* spawning = SpawningManager::Instance()) {
            for (const auto& ref : spawning->GetItemList()) {
                Item* item = ref.Get();
                if (item != nullptr && item->itemType == type && IsSweptBySuperLink(*item))
                    items.push_back(item);
            }
        }
        bonusMatch = true;
    }
    // Counted after a possible sweep, so the indices match what is popped now: three ingredients
    // get 0, 1 and 2, each with 2 as the last index.
    const int count = static_cast<int>(items.size());
    for (int k = 0; k < count; ++k)
        items[static_cast<std::size_t>(k)]->Clicked(engine::Vec3(0.0f), k, count - 1, true, bonusMatch);
}

}  // namespace game
