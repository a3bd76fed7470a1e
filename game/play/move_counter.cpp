/*
 * Keeps the number of moves left and shows it through a label and an optional backdrop. Other code
 * reaches it through three static hooks, which are connected only while the component is active:
 * one sets the count, one reads it and one spends a move. RecipeManager spends a move for each
 * link it resolves.
 */
#include "game/play/move_counter.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/flow/level_controller.h"

#include <string>

namespace game {

using engine::Callback;

void MoveCounter::OnActivate() {
    subscriptions_ += SetMoves.Connect(Callback<void(int)>::Bind<&MoveCounter::OnSetMoves>(this));
    subscriptions_ += GetMoves.Connect(Callback<int()>::Bind<&MoveCounter::OnGetMoves>(this));
    subscriptions_ += Move.Connect(Callback<void()>::Bind<&MoveCounter::OnMove>(this));
}

void MoveCounter::OnDeactivate() {
    subscriptions_.Reset();
}

void MoveCounter::OnSetMoves(int moves) {
    movesCount = moves;
    ShowCount();
    SetBackColor(0);
}

void MoveCounter::OnMove() {
    // Completing the old bounce puts the scale back exactly before the new one starts.
    bounce.Kill(true);
    bounce = engine::TweenSystem::Of(GetScene()).PunchScale(GetTransform(), engine::Vec3(0.5f), 0.2f,
                                                           10, 1.0f);
    --movesCount;
    // With 6 moves left this picks index 1, with 3 left index 2. Above 6 the backdrop is not
    // touched and keeps the colour OnSetMoves gave it.
    if (movesCount <= 6) SetBackColor(movesCount <= 3 ? 2 : 1);
    ShowCount();
    if (movesCount <= 0 && !LevelController::EndLevel.Empty()) LevelController::EndLevel.Invoke();
}

void MoveCounter::ShowCount() {
    if (engine::TextLabel* label = moveText.Get()) label->text = std::to_string(movesCount);
}

void MoveCounter::SetBackColor(std::size_t index) {
    engine::Image* back = imgBackCount.Get();
    // A shortened colour list leaves the backdrop as it is instead of reading past the end.
    if (back == nullptr || index >= colors.size()) return;
    back->color = colors[index];
}

}  // namespace game
