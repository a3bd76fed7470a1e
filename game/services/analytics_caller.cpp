/*
 * Keeps a handler subscribed to the game's state changes while the component is active; the
 * handler itself does nothing.
 */
#include "game/services/analytics_caller.h"

#include "game/flow/game_manager.h"

namespace game {

using engine::Callback;

void AnalyticsCaller::OnActivate() {
    GameManager::GameStateChanged.Subscribe(
        Callback<void(GameState)>::Bind<&AnalyticsCaller::OnGameStateChanged>(this));
}

void AnalyticsCaller::OnDeactivate() {
    // Binding the same method and object again identifies the subscription to remove; left in
    // place, it would still point at this component after its destruction.
    GameManager::GameStateChanged.Unsubscribe(
        Callback<void(GameState)>::Bind<&AnalyticsCaller::OnGameStateChanged>(this));
}

void AnalyticsCaller::OnGameStateChanged(GameState /*gameState*/) {}

}  // namespace game
