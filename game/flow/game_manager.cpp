#include "game/flow/game_manager.h"

#include "game/flow/level_controller.h"
#include "game/flow/level_loader.h"
#include "game/ui/go_home_button.h"

namespace game {

using engine::Callback;

void GameManager::OnActivate() {
    if (IsDuplicate()) return;
    LevelLoader::OnLoadLevelData.Subscribe(
        Callback<void(LevelData*)>::Bind<&GameManager::OnLoadLevelData>(this));
    LevelController::LevelCleared.Subscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelCleared>(this));
    LevelController::LevelFailed.Subscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelFailed>(this));
    GoHomeButton::Clicked.Subscribe(Callback<void()>::Bind<&GameManager::OnClickedGoHomeButton>(this));
}

void GameManager::OnDeactivate() {
    LevelLoader::OnLoadLevelData.Unsubscribe(
        Callback<void(LevelData*)>::Bind<&GameManager::OnLoadLevelData>(this));
    LevelController::LevelCleared.Unsubscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelCleared>(this));
    LevelController::LevelFailed.Unsubscribe(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelFailed>(this));
    GoHomeButton::Clicked.Unsubscribe(
        Callback<void()>::Bind<&GameManager::OnClickedGoHomeButton>(this));
}

void GameManager::OnStart() {
    if (IsDuplicate()) return;
    SetGameState(initialGameState_);
}

void GameManager::SetGameState(GameState gameState) {
    if (gameState == currentState_) {
        engine::log::Warning("Cannot set GameState to '{}', it is already the current state.",
                             GameStateName(gameState));
        return;
    }
    currentState_ = gameState;
    if (!GameStateChanged.Empty()) GameStateChanged.Raise(gameState);
}

void GameManager::OnLoadLevelData(LevelData* levelData) {
    if (levelData != nullptr) SetGameState(GameState::InGame);
}
void GameManager::OnLevelCleared(LevelData*, LevelController*) { SetGameState(GameState::EndWin); }
void GameManager::OnLevelFailed(LevelData*, LevelController*) { SetGameState(GameState::EndLose); }
void GameManager::OnClickedGoHomeButton() { SetGameState(GameState::Home); }

}  // namespace game
