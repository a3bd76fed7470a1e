/*
 * Turns level loads, level results and the home button into changes of one static game state. The
 * handlers are connected on activation and dropped on deactivation, and each goes through
 * SetGameState, which stores the new state and then raises GameStateChanged.
 */
#include "game/flow/game_manager.h"

#include "game/flow/level_controller.h"
#include "game/flow/level_loader.h"
#include "game/ui/go_home_button.h"

namespace game {

using engine::Callback;

void GameManager::OnActivate() {
    // A duplicate instance connects nothing; otherwise one event would set the state twice and log
    // a warning the second time.
    if (IsDuplicate()) return;
    subscriptions_ += LevelLoader::OnLoadLevelData.Connect(
        Callback<void(LevelData*)>::Bind<&GameManager::OnLoadLevelData>(this));
    subscriptions_ += LevelController::LevelCleared.Connect(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelCleared>(this));
    subscriptions_ += LevelController::LevelFailed.Connect(
        Callback<void(LevelData*, LevelController*)>::Bind<&GameManager::OnLevelFailed>(this));
    subscriptions_ += GoHomeButton::Clicked.Connect(
        Callback<void()>::Bind<&GameManager::OnClickedGoHomeButton>(this));
}

void GameManager::OnDeactivate() {
    subscriptions_.Reset();
}

void GameManager::OnStart() {
    if (IsDuplicate()) return;
    SetGameState(initialGameState_);
}

void GameManager::SetGameState(GameState gameState) {
    // Repeating a state raises no event: restarting a level while InGame only logs, and listeners
    // hear nothing.
    if (gameState == currentState_) {
        engine::log::Warning("Cannot set GameState to '{}', it is already the current state.",
                             GameStateName(gameState));
        return;
    }
    // Stored before the event, so a listener that reads CurrentState already sees the new value.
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
