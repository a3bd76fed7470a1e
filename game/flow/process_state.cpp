#include "game/flow/process_state.h"

#include "game/flow/game_manager.h"

namespace game {

void ProcessStateReset::ResetAll() { GameManager::currentState_ = GameState::None; }

}  // namespace game
