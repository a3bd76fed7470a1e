#include "game/ui/ui_page_popup.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget_tweens.h"

namespace game {

void UIPagePopup::OnCreate() {
    Initialize();
    ResetPopup();
    DisableCanvas();
}

void UIPagePopup::OnActivate() {
    if (engine::Button* button = closeButton.Get())
        closeClick_ = button->OnClick.Connect(
            engine::Callback<void()>::Bind<&UIPagePopup::OnClickedClose>(this));
}

void UIPagePopup::ResetPopup() {
    if (engine::CanvasGroup* group = GetCanvasGroup()) {
        group->alpha = 0.0f;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (engine::Button* button = closeButton.Get()) button->interactable = false;
    if (engine::GameObject* body = popupBody.Get())
        body->GetTransform().SetLocalScale(engine::Vec3(0.0f));
    IsVisible = false;
}

// The end state of both animations: shown and touchable, or hidden and switched off.
void UIPagePopup::SetShown(bool shown) {
    IsVisible = shown;
    SetTouchable(shown);
    if (engine::Button* button = closeButton.Get()) button->interactable = shown;
    if (!shown) DisableCanvas();
}

void UIPagePopup::ShowImplementation(bool) {
    ResetPopup();
    EnableCanvas();
    // A hide still under way would switch the page off when it ends.
    hideSequence_.Pause();
    Play(showSequence_, true);
}

void UIPagePopup::HideImplementation(bool) {
    showSequence_.Pause();
    Play(hideSequence_, false);
}

// Replays the sequence, or builds it on first use and keeps it for replays: alpha and body scale
// to 1 (shown) or 0 together, then the end state.
void UIPagePopup::Play(engine::Sequence& sequence, bool shown) {
    if (sequence.IsActive()) {
        sequence.Restart();
        return;
    }
    engine::CanvasGroup* group = GetCanvasGroup();
    if (group == nullptr) return;
    const float end = shown ? 1.0f : 0.0f;
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Ref<UIPagePopup> self(this);
    sequence = tweens.Sequence();
    sequence.Append(engine::FadeGroup(tweens, *group, end, TransitionTime()));
    if (engine::GameObject* body = popupBody.Get())
        sequence.Join(tweens.ScaleUniform(body->GetTransform(), end, TransitionTime()));
    sequence.OnComplete([self, shown] {
        if (self) self->SetShown(shown);
    });
    sequence.SetAutoKill(false).SetTarget(engine::Ref<engine::Tracked>(this));
}

void UIPagePopup::OnClickedClose() {
    if (IsVisible) Hide(false);
}

}  // namespace game
