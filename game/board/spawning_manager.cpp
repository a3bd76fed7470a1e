/*
 * Hands out a level's carriers and ingredients from the scene's pool and keeps a list of each.
 * Initialize comes first for a level: it empties the lists, collects the kinds to draw from and
 * warms the pools up to the level's cap. After that SpawnItem and SpawnAttachment append to the
 * lists, and the DeSpawn and Clear methods take entries out before sending the objects back. The
 * cap is checked against the length of spawnedItems, so the list and the living objects have to
 * stay in step.
 */
#include "game/board/spawning_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/item_setting.h"
#include "game/flow/level_data.h"
#include "game/flow/random_manager.h"
#include "game/play/move_counter.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>

namespace game {

void SpawningManager::Initialize(LevelData& _levelData) {
    // The last level's objects go while levelData and itemSetting still point to that level; the
    // new values are set only afterwards.
    ClearItems();
    ClearAttach();
    levelData = &_levelData;
    itemSetting = _levelData.GetItemSetting();
    bonusSpawned = 0;
    goodItems.clear();
    // A kind that is both in the recipe and among the useless ones is entered once, so it gets no
    // second share of the draw in SpawnItem. The order, recipe first, also decides which kind a
    // drawn index means.
    auto addKind = [this](ItemType kind) {
        if (std::find(goodItems.begin(), goodItems.end(), kind) == goodItems.end())
            goodItems.push_back(kind);
    };
    if (const Recipe* recipe = _levelData.LevelRecipe())
        for (const auto& [kind, count] : recipe->_composition) addKind(kind);
    for (ItemType kind : _levelData.UselessObj()) addKind(kind);
    WarmPools();
}

void SpawningManager::WarmPools() {
    const int cap = levelData != nullptr ? levelData->MaxEntityUp() : 100;
    spawnedItems.reserve(static_cast<std::size_t>(cap));
    // Every ingredient out of its pool listens for its carrier's throw; the list keeps the holes
    // of those gone back until they are half of it.
    Attachment::Throwed.Reserve(4 * static_cast<std::size_t>(cap) + 64);
    // Ingredients wait here between carriers and tanks.
    GetTransform().ReserveChildren(static_cast<std::size_t>(cap));
    engine::ObjectPool& pool = GetScene().Pool();
    const auto cells = levelData != nullptr ? static_cast<std::size_t>(
                                                  levelData->LevelArray.Width() * levelData->LevelArray.Height())
                                            : 0;
    if (attachTemplate != nullptr && levelData != nullptr) {
        // Belts carry about one and a third carriers per cell when full; room for two.
        const int carriers = 2 * static_cast<int>(cells);
        spawnedAttach.reserve(static_cast<std::size_t>(carriers));
        pool.WarmUpTo(*attachTemplate, carriers);
        // Path room is reserved on the carriers waiting in the pool, sized by the level's cells,
        // right after WarmUpTo has filled it.
        pool.ForEachInactive(*attachTemplate, [cells](engine::GameObject& o) {
            if (Attachment* a = o.GetComponent<Attachment>()) a->ReservePath(cells);
        });
    }
    if (itemSetting != nullptr) {
        for (ItemType kind : goodItems)
            if (const engine::Template* tmpl = itemSetting->ItemTemplate(kind)) pool.WarmUpTo(*tmpl, cap);
        if (const engine::Template* tmpl = itemSetting->ItemTemplate(ItemType::BonusItem))
            pool.WarmUpTo(*tmpl, std::min(cap, kMaxBonus));
        for (const engine::Template* fx : {itemSetting->TapFX(), itemSetting->SelectFX(), itemSetting->BonusFX()})
            if (fx != nullptr) pool.WarmUpTo(*fx, cap);
    }
    // Last, once the pools above have taken what they need: every ingredient may end up in a
    // tank; cells, carriers and ingredients have a collider or two each (tanks and walls a few
    // dozen in all), and each carrier lies on a cell or two with its ingredient over it.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetScene())) {
        // With 63 cells and a cap of 100 this asks for 100 bodies, 3 * 63 + 2 * 100 + 64 = 453
        // colliders and 3 * (126 + 100) = 678 overlaps.
        const auto items = static_cast<std::size_t>(cap);
        physics->Reserve({.solidBodies = items,
                          .colliders = 3 * cells + 2 * items + 64,
                          .overlaps = 3 * (2 * cells + items)});
    }
}

Attachment* SpawningManager::SpawnAttachment(const engine::Vec3& position,
                                             engine::Transform* parent) {
    // Carriers have no cap here. A missing template is a setup mistake and throws, unlike a full
    // board, which SpawnItem answers with null.
    if (attachTemplate == nullptr) throw std::logic_error("SpawningManager has no carrier template");
    if (parent == nullptr) parent = &GetTransform();
    engine::GameObject& o =
        GetScene().Pool().Spawn(*attachTemplate, position, engine::QuatIdentity(), parent);
    Attachment* attach = o.GetComponent<Attachment>();
    if (attach == nullptr) throw std::logic_error("the carrier template has no Attachment");
    attach->Initialize();
    spawnedAttach.emplace_back(attach);
    return attach;
}

Item* SpawningManager::SpawnItem(const engine::Vec3& position, const engine::Quat& rotation,
                                 ItemType itemType, engine::Transform* parent, bool respawn) {
    const int cap = levelData != nullptr ? levelData->MaxEntityUp() : 100;
    // Ingredients in tanks count too, as they stay in the list. With a cap of 40 the fortieth is
    // still made and the next call returns null, so callers must check.
    if (GetItemCount() >= cap) {
        engine::log::Error("Max entity up");
        return nullptr;
    }
    if (itemType == ItemType::None) {
        bool bonus = false;
        if (!respawn) {
            if (const std::optional<int> moves = MoveCounter::GetMoves.Ask()) {
                const int m = *moves;
                // At five moves left the first random spawn becomes a bonus, and the second has to
                // wait until three are left; a level that gets here with three left and none
                // spawned gives both in a row. Without an answer from GetMoves there is no bonus.
                bonus = (m <= 5 && bonusSpawned < 1) || (m <= 3 && bonusSpawned < kMaxBonus);
            }
        }
        if (bonus) {
            itemType = ItemType::BonusItem;
            ++bonusSpawned;
        } else {
            if (goodItems.empty()) {
                throw std::runtime_error(fmt::format(
                    "level '{}' has no ingredient kind to spawn: its recipe and useless kinds are "
                    "both empty",
                    levelData != nullptr ? levelData->Name() : std::string("?")));
            }
            engine::DeterministicRng* rng = RandomManager::RNG();
            if (rng == nullptr) throw std::logic_error("no level random generator before a level load");
            // The index is valid only while Next stays below its upper argument. A bonus takes no
            // number from the generator here, and neither does a spawn of a given kind.
            itemType = goodItems[static_cast<std::size_t>(rng->Next(0, static_cast<int>(goodItems.size())))];
        }
    }
    const engine::Template* tmpl = itemSetting != nullptr ? itemSetting->ItemTemplate(itemType) : nullptr;
    if (tmpl == nullptr) {
        throw std::runtime_error(fmt::format("item settings '{}' have no template for {}",
                                             itemSetting != nullptr ? itemSetting->Name() : "(none)",
                                             ItemTypeName(itemType)));
    }
    if (parent == nullptr) parent = &GetTransform();
    engine::GameObject& o = GetScene().Pool().Spawn(*tmpl, position, rotation, parent);
    Item* item = o.GetComponent<Item>();
    if (item == nullptr) throw std::logic_error("the ingredient template has no Item");
    item->Initialize(itemType, itemSetting);
    spawnedItems.emplace_back(item);
    return item;
}

void SpawningManager::DeSpawnItem(Item& item) {
    // Leave the list before despawning, so that a call back into this manager no longer finds the
    // ingredient. One that is not listed is still despawned.
    auto it = std::find(spawnedItems.begin(), spawnedItems.end(), &item);
    if (it != spawnedItems.end()) spawnedItems.erase(it);
    item.DespawnSelf();
}

void SpawningManager::DeSpawnAttach(Attachment& attach) {
    auto it = std::find(spawnedAttach.begin(), spawnedAttach.end(), &attach);
    if (it != spawnedAttach.end()) spawnedAttach.erase(it);
    attach.DespawnSelf();
}

void SpawningManager::ClearItems() {
    // Take the list first: despawning an ingredient may reach back into this manager.
    std::vector<engine::Ref<Item>> items;
    items.swap(spawnedItems);
    // Newest first: each leaves the listener lists from their ends, where they were added.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Item* item = it->Get()) item->DespawnSelf();
    items.clear();
    if (spawnedItems.empty()) spawnedItems.swap(items);  // keep the capacity
}

void SpawningManager::ClearAttach() {
    std::vector<engine::Ref<Attachment>> attaches;
    attaches.swap(spawnedAttach);
    for (auto it = attaches.rbegin(); it != attaches.rend(); ++it)  // newest first, as ingredients
        if (Attachment* a = it->Get()) a->DespawnSelf();
    attaches.clear();
    // The reserved capacity goes back only if nothing was spawned during the despawning; otherwise
    // the swap would lose the new entries.
    if (spawnedAttach.empty()) spawnedAttach.swap(attaches);
}

void SpawningManager::DeSpawnAll() {
    ClearItems();
    ClearAttach();
}

}  // namespace game
