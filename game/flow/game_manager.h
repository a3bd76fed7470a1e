/*
 * Declares the component that follows level and button events and keeps the resulting game state.
 * The state and its event are static, so other code can read or listen without holding an
 * instance, while the subscriptions belong to the instance.
 */
#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/subscription.h"
#include "game/flow/game_state.h"
#include "game/flow/singleton_component.h"

namespace game {

class LevelData;
class LevelController;
struct ProcessStateReset;

// Owns the top-level game state and announces every change of it.
class GameManager : public SingletonComponent<GameManager> {
public:
    explicit GameManager(GameState initialGameState = GameState::InGame)
        : initialGameState_(initialGameState) {}

    GameState InitialGameState() const { return initialGameState_; }
    static GameState CurrentState() { return currentState_; }

    // Carries the new state and is raised only when it differs from the one before.
    static inline engine::Event<GameManager, GameState> GameStateChanged;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    friend struct ProcessStateReset;

    // The only writer of CurrentState.
    static void SetGameState(GameState gameState);

    void OnLoadLevelData(LevelData* levelData);
    void OnLevelCleared(LevelData* levelData, LevelController* levelController);
    void OnLevelFailed(LevelData* levelData, LevelController* levelController);
    void OnClickedGoHomeButton();

    GameState initialGameState_;
    // Starts at None, so the first request for a real state, such as the default InGame, counts as
    // a change.
    static inline GameState currentState_ = GameState::None;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
