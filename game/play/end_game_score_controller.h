#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine

namespace game {

// The score bar of the end-win page: a slider and a number that count up together.
class EndGameScoreController : public engine::Component {
public:
    float showTime = 2.0f;
    engine::Ref<engine::Slider> scoreSlider;
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ease ease = engine::Ease::InQuad;

    // Counts whole numbers from 0 to `score` over `showTime`, showing each against `targetScore`;
    // the caller places the tween in its sequence.
    engine::Tween ShowScore(int score, int targetScore);
    // The bar empty and the number 0.
    void Reset();
    void UpdateView(int score, int targetScore);
    void UpdateScoreText(int score);
    void UpdateSlider(int score, int targetScore);
};

}  // namespace game
