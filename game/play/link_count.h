#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/sprite.h"

#include <array>
#include <vector>

namespace engine {
class AudioSource;
class CanvasGroup;
class Image;
class TextLabel;
struct AudioClip;
}  // namespace engine

namespace game {

// The counter that follows the finger while a link is drawn, with a backdrop for too short,
// long enough and super link, and a rising note per ingredient.
class LinkCount : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::TextLabel> textCount;
    engine::Ref<engine::Image> imageBack;
    // 0: shorter than the level's minimum; 1: long enough; 2: super link.
    std::array<engine::Sprite, 3> spritesBack;
    float alphaMin = 0.0f;
    engine::Ref<engine::AudioSource> audioSource;
    // Note k - 1 for a count of k; longer links repeat the last note.
    std::vector<const engine::AudioClip*> audioClips;
    engine::Tween showTween;

    void Show(int count, bool valid);
    void SetText(int count, bool valid);
    void Hide();
};

}  // namespace game
