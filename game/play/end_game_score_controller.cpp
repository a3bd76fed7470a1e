/*
 * Drives the score label and slider from one integer tween, so the two stay in step. Each step of
 * the tween calls UpdateView, which passes the running score on to both widgets; either may be
 * missing.
 */
#include "game/play/end_game_score_controller.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

#include <string>

namespace game {

engine::Tween EndGameScoreController::ShowScore(int score, int targetScore) {
    // The tween outlives this call, so its step checks a Ref rather than using a bare pointer to
    // the component.
    engine::Ref<EndGameScoreController> self(this);
    return engine::TweenSystem::Of(GetScene())
        .To([] { return 0; },
            [self, targetScore](int s) {
                if (self) self->UpdateView(s, targetScore);
            },
            score, showTime)
        .SetEase(ease)
        .SetTarget(engine::Ref<engine::Tracked>(this));
}

void EndGameScoreController::Reset() {
    if (engine::Slider* slider = scoreSlider.Get()) slider->SetValue(0.0f);
    UpdateScoreText(0);
}

void EndGameScoreController::UpdateView(int score, int targetScore) {
    UpdateScoreText(score);
    UpdateSlider(score, targetScore);
}

void EndGameScoreController::UpdateScoreText(int score) {
    if (engine::TextLabel* label = scoreText.Get()) label->text = std::to_string(score);
}

void EndGameScoreController::UpdateSlider(int score, int targetScore) {
    engine::Slider* slider = scoreSlider.Get();
    // A zero target has no ratio, so the slider stays where it was.
    if (slider == nullptr || targetScore == 0) return;
    // Converted before dividing, as integers would give 0 until the target is reached: 150 of 200
    // gives 0.75.
    slider->SetValue(static_cast<float>(score) / static_cast<float>(targetScore));
}

}  // namespace game
