/*
 * Builds the end-win animation as a single sequence when the state changes to EndWin; other states
 * are ignored. The handler first resets the score and stars, then appends the parts in playing
 * order, so the order of the Append calls is the order on screen. A missing score controller or
 * star is skipped and the rest still plays.
 */
#include "game/play/ui_end_win_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/tween/tween_system.h"
#include "game/flow/game_manager.h"
#include "game/play/end_game_score_controller.h"
#include "game/play/move_counter.h"
#include "game/play/ui_star.h"

namespace game {

namespace {
constexpr int kScore = 100;
constexpr float kPauseBeforeScore = 0.25f;
constexpr float kPauseBeforeStars = 0.2f;
}  // namespace

// Zero and negative counts fall through to one star, so the result stays within 1 to 3.
int UIEndWinController::StarsForMovesLeft(int movesLeft) {
    if (movesLeft >= 3) return 3;
    return movesLeft == 2 ? 2 : 1;
}

void UIEndWinController::OnActivate() {
    subscriptions_ += GameManager::GameStateChanged.Connect(
        engine::Callback<void(GameState)>::Bind<&UIEndWinController::OnGameStateChanged>(this));
}

void UIEndWinController::OnDeactivate() {
    subscriptions_.Reset();
}

void UIEndWinController::OnGameStateChanged(GameState state) {
    if (state != GameState::EndWin) return;
    EndGameScoreController* score = endGameScoreController.Get();
    if (score != nullptr) score->Reset();
    for (const auto& ref : stars)
        if (UIStar* star = ref.Get()) star->Reset();

    sequence_.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    sequence_ = tweens.Sequence();
    sequence_.AppendInterval(kPauseBeforeScore);
    if (score != nullptr) sequence_.Append(score->ShowScore(kScore, kScore));
    sequence_.AppendInterval(kPauseBeforeStars);

    const std::optional<int> movesLeft = MoveCounter::GetMoves.Ask();
    if (!movesLeft)
        engine::log::Warning("{}: no move counter answers the moves left; showing one star",
                             Object().Name());
    const int filled = StarsForMovesLeft(movesLeft.value_or(0));
    for (std::size_t i = 0; i < stars.size(); ++i) {
        UIStar* star = stars[i].Get();
        if (star == nullptr) continue;
        // ShowAnimated acts at once: it shrinks the filled image to nothing while the sequence is
        // still being built, and only the growth waits its turn. With 2 moves left, stars 0 and 1
        // get true and star 2 false, yet star 2 still adds its tween's time. A star without a
        // filled image returns an inactive tween, which is not appended.
        if (engine::Tween pop = star->ShowAnimated(static_cast<int>(i) < filled); pop.IsActive())
            sequence_.Append(pop);
    }
    sequence_.SetTarget(engine::Ref<engine::Tracked>(this));
}

}  // namespace game
