/*
 * Shows and hides the pop-up with two kept sequences, one opening and one closing, that animate
 * the same scale and backdrop opacity. Showing resets the pop-up to hidden, pauses the other
 * sequence and plays its own. Input and the Visible flag change only when a sequence completes,
 * through SetOpen, or at once through ResetValues.
 */
#include "game/play/hard_level_announcer_ui.h"

#include "engine/core/transform.h"
#include "engine/random/random.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text_label.h"
#include "engine/ui/widget_tweens.h"

#include <fmt/format.h>

namespace game {

// The share is a fraction, not a percentage: 0.456 gives "45.6%".
std::string HardLevelAnnouncerUI::AnnouncementFor(float share) {
    // fmt ignores the locale unless asked: the decimal separator is always a point.
    return fmt::format("Only {:.1f}% of players can solve this level!", share * 100.0f);
}

void HardLevelAnnouncerUI::OnActivate() {
    if (engine::Button* button = closeButton.Get())
        closeClick_ = button->OnClick.Connect(
            engine::Callback<void()>::Bind<&HardLevelAnnouncerUI::OnClickedCloseButton>(this));
}

// Sets the hidden state at once, without animation; used at the start and before each opening.
void HardLevelAnnouncerUI::ResetValues() {
    GetTransform().SetLocalScale(engine::Vec3(0.0f));
    if (engine::CanvasGroup* group = background.Get()) {
        group->alpha = 0.0f;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (engine::Button* button = closeButton.Get()) button->interactable = false;
    Visible = false;
}

void HardLevelAnnouncerUI::OnLevelSpawned(LevelData*) {
    const float share = engine::Random::Range(randomPercentTextMin, randomPercentTextMax);
    if (engine::TextLabel* label = announcementText.Get()) label->text = AnnouncementFor(share);
    Show();
}

void HardLevelAnnouncerUI::Show() {
    ResetValues();
    // A close still under way would hide it again when it ends.
    _closeSequence.Pause();
    Play(_openSequence, true);
}

void HardLevelAnnouncerUI::Hide() {
    // Both sequences drive the same scale and opacity, so the opening must stop before the closing
    // plays.
    _openSequence.Pause();
    Play(_closeSequence, false);
}

void HardLevelAnnouncerUI::OnClickedCloseButton() {
    // Visible is still false while the pop-up opens, so a click then is ignored.
    if (Visible) Hide();
}

// Replays the sequence, or builds it once and keeps it: scale and backdrop opacity to 1 (open)
// or 0 together over `scaleDuration`, then the resting state.
void HardLevelAnnouncerUI::Play(engine::Sequence& sequence, bool open) {
    // Holds after the first run as well, because auto-kill is turned off below. The duration and
    // the backdrop are therefore fixed when the sequence is first built; later changes to them
    // have no effect on it.
    if (sequence.IsActive()) {
        sequence.Restart();
        return;
    }
    const float end = open ? 1.0f : 0.0f;
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Ref<HardLevelAnnouncerUI> self(this);
    sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleUniform(GetTransform(), end, scaleDuration));
    if (engine::CanvasGroup* group = background.Get())
        sequence.Join(engine::FadeGroup(tweens, *group, end, scaleDuration));
    sequence.OnComplete([self, open] {
        if (self) self->SetOpen(open);
    });
    sequence.SetAutoKill(false).SetTarget(engine::Ref<engine::Tracked>(this));
}

// The backdrop blocks raycasts only while open, so a hidden pop-up does not catch input meant for
// what lies behind it.
void HardLevelAnnouncerUI::SetOpen(bool open) {
    Visible = open;
    if (engine::CanvasGroup* group = background.Get()) {
        group->interactable = open;
        group->blocksRaycasts = open;
    }
    if (engine::Button* button = closeButton.Get()) button->interactable = open;
}

}  // namespace game
