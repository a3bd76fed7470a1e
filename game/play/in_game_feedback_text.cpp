#include "game/play/in_game_feedback_text.h"

#include "engine/random/random.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"

namespace game {

void InGameFeedbackText::OnActivate() {
    subscriptions_ += ShowSpriteFeedback.Connect(
        engine::Callback<void()>::Bind<&InGameFeedbackText::OnShowSpriteFeedback>(this));
}
void InGameFeedbackText::OnDeactivate() {
    subscriptions_.Reset();
}

void InGameFeedbackText::OnShowSpriteFeedback() {
    if (sprites.empty()) return;
    // With fewer than two different pictures the one there is is shown again.
    bool choice = false;
    for (const auto& s : sprites)
        if (!_lastShownSprite || s != *_lastShownSprite) choice = true;
    const int n = static_cast<int>(sprites.size());
    // Picked by index and copied into the names already there, which keep their room.
    auto pick = static_cast<std::size_t>(engine::Random::Range(0, n));
    while (choice && _lastShownSprite && sprites[pick] == *_lastShownSprite)
        pick = static_cast<std::size_t>(engine::Random::Range(0, n));
    _lastShownSprite = sprites[pick];
    if (engine::Image* image = imageToChange.Get()) image->sprite = sprites[pick];
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Play");
}

}  // namespace game
