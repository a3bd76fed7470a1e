/*
 * Fires the model's animation, writes the earned amount and then starts the money animation, each
 * skipped if its reference is empty.
 */
#include "game/play/cooker.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/ui/text_label.h"

#include <string>

namespace game {

void Cooker::OpenClose(int money) {
    if (engine::Animator* a = modelAnimation.Get()) a->SetTrigger("UpDown");
    if (engine::TextLabel* t = moneyText.Get()) t->text = "+$" + std::to_string(money);
    if (engine::Animator* a = moneyAnimation.Get()) a->SetTrigger("Spawn");
}

// Hands its own object back to the scene's pool.
void Cooker::DespawnSelf() { GetScene().Pool().Despawn(Object()); }

}  // namespace game
