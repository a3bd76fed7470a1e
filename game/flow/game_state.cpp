/*
 * Gives each game state a name for log messages.
 */
#include "game/flow/game_state.h"

namespace game {

std::string_view GameStateName(GameState state) {
    switch (state) {
        case GameState::None: return "None";
        case GameState::Home: return "Home";
        case GameState::InGame: return "InGame";
        case GameState::EndWin: return "EndWin";
        case GameState::EndLose: return "EndLose";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer.
    return "Unknown";
}

}  // namespace game
