#pragma once

#include "engine/core/component.h"
#include "game/flow/game_state.h"

namespace game {

// Listens to the game state while it is active. Level results reach the analytics service from
// the level loader; a change of state sends nothing.
class AnalyticsCaller : public engine::Component {
protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnGameStateChanged(GameState gameState);
};

}  // namespace game
