#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "game/flow/game_state.h"

#include <vector>

namespace game {

class EndGameScoreController;
class UIStar;

// Plays the end-win page's animation each time the EndWin state begins: the score counts up to
// 100 of 100, then the stars pop in one after another, as many filled as the moves left earn
// (three for 3 or more, two for 2, one for 1 or none).
class UIEndWinController : public engine::Component {
public:
    std::vector<engine::Ref<UIStar>> stars;
    engine::Ref<EndGameScoreController> endGameScoreController;

    static int StarsForMovesLeft(int movesLeft);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnGameStateChanged(GameState state);

    // The animation under way; a new EndWin replaces it rather than letting two run.
    engine::Sequence sequence_;
    engine::Subscriptions subscriptions_;
};

}  // namespace game
