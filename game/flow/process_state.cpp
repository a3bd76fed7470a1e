/*
 * Writes start values straight into static members of three managers, so no instance of them has
 * to exist.
 */
#include "game/flow/process_state.h"

#include "game/flow/game_manager.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

void ProcessStateReset::ResetAll() {
    GameManager::currentState_ = GameState::None;
    UIManager::width_ = 0.0f;
    UIManager::CurrentPage.Reset();
    UIHomeScreenManager::inAnimation_ = false;
}

}  // namespace game
