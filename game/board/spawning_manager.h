#pragma once

#include "engine/core/ref.h"
#include "engine/core/template.h"
#include "engine/math/math.h"
#include "game/board/item_type.h"
#include "game/flow/singleton_component.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class Attachment;
class Item;
class ItemSetting;
class LevelData;

// Creates and removes every carrier and ingredient of a level, decides which kind a spawner
// releases, and caps the number of ingredients alive at once.
class SpawningManager : public SingletonComponent<SpawningManager> {
public:
    // Every ingredient spawned and not yet despawned, in spawn order (tanks included).
    std::vector<engine::Ref<Item>> spawnedItems;
    const ItemSetting* itemSetting = nullptr;
    // The kinds a random spawn draws from.
    std::vector<ItemType> goodItems;
    LevelData* levelData = nullptr;
    const engine::Template* attachTemplate = nullptr;
    std::vector<engine::Ref<Attachment>> spawnedAttach;
    int bonusSpawned = 0;
    // Bonus ingredients a level can spawn.
    static constexpr int kMaxBonus = 2;

    void Initialize(LevelData& _levelData);
    // A ready carrier at `position` under `parent` (this object when null).
    Attachment* SpawnAttachment(const engine::Vec3& position, engine::Transform* parent);
    // An ingredient, or null at the cap (with the error "Max entity up"). Kind None lets the
    // manager choose; replacements (`respawn`) are never bonus ingredients.
    Item* SpawnItem(const engine::Vec3& position, const engine::Quat& rotation, ItemType itemType,
                    engine::Transform* parent, bool respawn);
    void DeSpawnItem(Item& item);
    void DeSpawnAttach(Attachment& attach);
    void ClearItems();
    void ClearAttach();
    void DeSpawnAll();
    int GetItemCount() const { return static_cast<int>(spawnedItems.size()); }
    const std::vector<engine::Ref<Item>>& GetItemList() const { return spawnedItems; }

private:
    // Fills the pools at load up to what the level can have alive at once, so that play never
    // instantiates: each kind it can spawn up to the cap (the draw may pick one kind every time),
    // the bonus kind up to its two per level, each per-ingredient effect up to the cap.
    void WarmPools();
};

}  // namespace game
