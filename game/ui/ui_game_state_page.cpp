/*
 * Adds one condition to the fading page's setup: a page must name a real game state.
 */
#include "game/ui/ui_game_state_page.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace game {

bool UIGameStatePage::Initialize() {
    if (!UIPageFade::Initialize()) return false;
    if (gameState_ == GameState::None) {
        engine::log::Error("Error in {}, cannot assign 'None' to Game State value.",
                           Object().Name());
        // Withdraws the flag, since the base setup has already succeeded.
        _initialized = false;
        return false;
    }
    return true;
}

}  // namespace game
