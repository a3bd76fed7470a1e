#pragma once

#include "game/flow/game_state.h"
#include "game/ui/ui_page_fade.h"

namespace game {

// The full-screen fading page of one game state; UIManager shows it while that state lasts.
// A page whose state is None never becomes usable.
class UIGameStatePage : public UIPageFade {
public:
    explicit UIGameStatePage(GameState gameState = GameState::None,
                             float transitionTime = kDefaultTime)
        : UIPageFade(transitionTime), gameState_(gameState) {}

    GameState GetGameState() const { return gameState_; }

    bool Initialize() override;

private:
    GameState gameState_;
};

}  // namespace game
