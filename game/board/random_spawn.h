#pragma once

#include "engine/core/ref.h"
#include "game/board/level_block.h"

namespace engine {
class GameObject;
}

namespace game {

class AreaEffector3D;
class Attachment;
class Item;
class LevelController;
class LevelData;
class SpawningManager;

// A spawner: releases a carrier with a rising ingredient at the level's start and again each
// time the previous carrier has left it.
class RandomSpawn : public LevelBlock {
public:
    // The belt under the spawn point, a child of the spawner.
    engine::Ref<AreaEffector3D> conveyor;
    float spawnHeightOffset = 0.0f;
    // The lift under the spawn point that rises with a new ingredient.
    engine::Ref<engine::GameObject> platform;
    engine::Ref<Attachment> spawnedAttach;
    engine::Ref<Item> spawnedItem;
    engine::Ref<SpawningManager> spawningManager;
    LevelData* levelData = nullptr;

    void Initialize(const std::string& parameters) override;
    void DespawnSelf() override;
    // The ingredient in its spawn animation, or none when it has settled (the lift drops back).
    void attachPlatform(Item* itemSpawned);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnTriggerLeave(engine::Collider& other) override;

private:
    void OnLevelSpawned(LevelData* level, LevelController* controller);
    void ReleaseCarrier();
};

}  // namespace game
