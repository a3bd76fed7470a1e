/*
 * Listens to the game's state changes while active and shows endScreen in EndWin and EndLose,
 * hiding it in the other states. Deactivation drops the subscription, and an empty endScreen is
 * passed over.
 */
#include "game/scene/end_screen_toggle.h"

#include "engine/core/game_object.h"
#include "game/flow/game_manager.h"

namespace game::scene {

void EndScreenToggle::OnActivate() {
    subscriptions_ += GameManager::GameStateChanged.Connect(
        engine::Callback<void(GameState)>::Bind<&EndScreenToggle::OnGameStateChanged>(this));
}
void EndScreenToggle::OnDeactivate() {
    subscriptions_.Reset();
}
void EndScreenToggle::OnGameStateChanged(GameState state) {
    if (engine::GameObject* o = endScreen.Get())
        o->SetActive(state == GameState::EndWin || state == GameState::EndLose);
}

}  // namespace game::scene
