/*
 * Applies a level's zoom setting to the scene: the corner markers and the table move when
 * LevelController::SetUpSceneZoom is raised, which they listen to only while active. The camera
 * controller works apart from this, copying the game camera's orthographic size to the interface
 * camera on each update in the InGame state.
 */
#include "game/board/camera_controller.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_data.h"

namespace game {

using engine::Callback;

void CameraController::OnUpdate() {
    if (GameManager::CurrentState() != GameState::InGame) return;
    engine::Camera* game = camera.Get();
    engine::Camera* ui = cameraUI.Get();
    if (game != nullptr && ui != nullptr) ui->orthographicSize = game->orthographicSize;
}

void CameraTargetPoints::OnActivate() {
    LevelController::SetUpSceneZoom.Add(
        Callback<void(LevelData*)>::Bind<&CameraTargetPoints::SetTargetPointPositions>(this));
}
void CameraTargetPoints::OnDeactivate() {
    // Must name the same method and object as the Add in OnActivate, since the callback holds this
    // object's address.
    LevelController::SetUpSceneZoom.Remove(
        Callback<void(LevelData*)>::Bind<&CameraTargetPoints::SetTargetPointPositions>(this));
}

void CameraTargetPoints::SetTargetPointPositions(LevelData* levelData) {
    const ZoomSetting* zoom = levelData != nullptr && levelData->Map() != nullptr
                                  ? levelData->Map()->LevelZoom()
                                  : nullptr;
    // A missing level, map or zoom setting leaves the markers where they are.
    if (zoom == nullptr) return;
    const engine::Vec2 xs = zoom->CameraXMinMax();
    const engine::Vec2 zs = zoom->CameraZMinMax();
    auto place = [](engine::Ref<engine::GameObject>& marker, const engine::Vec3& p) {
        if (engine::GameObject* o = marker.Get()) o->GetTransform().SetPosition(p);
    };
    // In both ranges x is the minimum and y the maximum: xs (-3, 3) and zs (-5, 7) put this marker
    // at (-3, 0, 7) and bottomRight at (3, 0, -5).
    place(topLeft, {xs.x, 0.0f, zs.y});
    place(topRight, {xs.y, 0.0f, zs.y});
    place(bottomLeft, {xs.x, 0.0f, zs.x});
    place(bottomRight, {xs.y, 0.0f, zs.x});
}

void TablePlacement::OnActivate() {
    LevelController::SetUpSceneZoom.Add(
        Callback<void(LevelData*)>::Bind<&TablePlacement::OnSetUpSceneZoom>(this));
}
void TablePlacement::OnDeactivate() {
    LevelController::SetUpSceneZoom.Remove(
        Callback<void(LevelData*)>::Bind<&TablePlacement::OnSetUpSceneZoom>(this));
}

void TablePlacement::OnSetUpSceneZoom(LevelData* levelData) {
    const ZoomSetting* zoom = levelData != nullptr && levelData->Map() != nullptr
                                  ? levelData->Map()->LevelZoom()
                                  : nullptr;
    if (zoom == nullptr) return;
    engine::Vec3 p = GetTransform().Position();
    // Only z changes: a recipe manager at z 2.0 puts the table at 1.6, with x and y kept.
    p.z = zoom->RecipeManagerPosition().z - 0.4f;
    GetTransform().SetPosition(p);
}

}  // namespace game
