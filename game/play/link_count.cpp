/*
 * Shows the link's length with a matching backdrop and note, then lets the counter fade by itself.
 * Each Show cancels the previous fade and starts a new one, so the counter stays bright while the
 * link keeps changing.
 */
#include "game/play/link_count.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/widget_tweens.h"
#include "game/play/level_values.h"

#include <algorithm>
#include <string>

namespace game {

void LinkCount::Show(int count, bool valid) {
    // A fade left running would go on lowering the opacity set below.
    showTween.Kill();
    SetText(count, valid);
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) return;
    group->alpha = 1.0f;
    showTween = engine::FadeGroup(engine::TweenSystem::Of(GetScene()), *group, alphaMin, 1.0f)
                    .SetDelay(0.5f);
}

void LinkCount::SetText(int count, bool valid) {
    if (engine::TextLabel* label = textCount.Get()) label->text = std::to_string(valid ? count : count - 1);
    std::size_t back = count < CurrentSuperLinkSize() ? 1 : 2;
    // Comes last so that it overrides the choice above: an invalid or too short link gets backdrop
    // 0.
    if (!valid || count < CurrentMinLink()) back = 0;
    if (engine::Image* image = imageBack.Get()) image->sprite = spritesBack[back];
    engine::AudioSource* source = audioSource.Get();
    if (source == nullptr || audioClips.empty() || count < 1) return;
    // With 5 clips, a count of 3 plays index 2 and a count of 7 plays index 4. The check for count
    // < 1 above keeps the subtraction from wrapping round.
    const std::size_t note = std::min(static_cast<std::size_t>(count), audioClips.size()) - 1;
    if (audioClips[note] != nullptr) source->PlayOneShot(*audioClips[note]);
}

void LinkCount::Hide() {
    showTween.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.0f;
}

}  // namespace game
