/*
 * Keeps one spawner feeding its belt. The level-spawned event starts the cycle: ReleaseCarrier
 * puts out a carrier and an ingredient that rises to it, and when that same carrier leaves the
 * trigger the next one is released. In between, OnUpdate moves the lift along under the ingredient
 * held in spawnedItem, until attachPlatform(nullptr) lets go of it.
 */
#include "game/board/random_spawn.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/board/area_effector_3d.h"
#include "game/board/attachment.h"
#include "game/board/item.h"
#include "game/board/spawning_manager.h"
#include "game/flow/level_controller.h"

namespace game {

using engine::Callback;

void RandomSpawn::OnActivate() {
    LevelController::LevelSpawned.Subscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&RandomSpawn::OnLevelSpawned>(this));
}

void RandomSpawn::OnDeactivate() {
    LevelController::LevelSpawned.Unsubscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&RandomSpawn::OnLevelSpawned>(this));
}

void RandomSpawn::Initialize(const std::string& parameters) {
    if (parameters.size() > 1)
        if (AreaEffector3D* belt = conveyor.Get()) belt->SetDirection(parameters[1]);
}

void RandomSpawn::DespawnSelf() {
    // Forget the carrier first: OnTriggerLeave ignores leavers while spawnedAttach is empty, so a
    // spawner on its way to the pool releases nothing more.
    spawnedAttach.Reset();
    attachPlatform(nullptr);
    GetScene().Pool().Despawn(Object());
}

void RandomSpawn::OnLevelSpawned(LevelData* level, LevelController*) {
    spawningManager = engine::Ref<SpawningManager>(SpawningManager::Instance());
    levelData = level;
    ReleaseCarrier();
}

void RandomSpawn::ReleaseCarrier() {
    SpawningManager* spawning = spawningManager.Get();
    if (spawning == nullptr) return;
    const engine::Vec3 at = GetTransform().Position();
    spawnedAttach = engine::Ref<Attachment>(
        spawning->SpawnAttachment(at + engine::Vec3(0.0f, spawnHeightOffset, 0.0f), nullptr));
    Item* item = spawning->SpawnItem(engine::Vec3(0.0f), engine::QuatIdentity(), ItemType::None,
                                     &GetTransform(), false);
    if (item == nullptr) return;  // at the cap the carrier sets off empty
    item->SpawnAnimation(at, spawnedAttach.Get(), this);
    attachPlatform(item);
}

void RandomSpawn::OnTriggerLeave(engine::Collider& other) {
    Attachment* carrier = other.Object().GetComponent<Attachment>();
    // Only the latest carrier counts. Once ReleaseCarrier has replaced spawnedAttach, a second
    // leave event from the old carrier no longer matches and cannot release another.
    if (carrier == nullptr || !spawnedAttach || carrier != spawnedAttach.Get()) return;
    spawnedAttach.Reset();
    ReleaseCarrier();
}

void RandomSpawn::OnUpdate() {
    Item* item = spawnedItem.Get();
    engine::GameObject* lift = platform.Get();
    if (item == nullptr || lift == nullptr) return;
    engine::Vec3 p = lift->GetTransform().Position();
    // The lift's height alone follows the ingredient, half a unit below it: with the ingredient at
    // 1.2 the lift stands at 0.7.
    p.y = item->GetTransform().Position().y - 0.5f;
    lift->GetTransform().SetPosition(p);
}

void RandomSpawn::attachPlatform(Item* itemSpawned) {
    spawnedItem = engine::Ref<Item>(itemSpawned);
    if (itemSpawned == nullptr)
        if (engine::GameObject* lift = platform.Get()) lift->GetTransform().SetLocalPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
}

}  // namespace game
