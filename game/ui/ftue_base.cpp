/*
 * Takes the overlay through opening, waiting and closing with chained tweens. The first activation
 * grows the panel from zero, and only that tween's completion sets animationDone, without which
 * taps are ignored. The accepted tap sets closing_, turns off the canvas group's input and shrinks
 * the panel, whose completion starts the fade. Nothing here clears closing_, so an overlay closes
 * once.
 */
#include "game/ui/ftue_base.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget_tweens.h"

namespace game {

namespace {
constexpr float kScaleDelay = 0.2f;
constexpr float kOpenDuration = 0.5f;
constexpr float kCloseDuration = 0.2f;
constexpr float kFadeDuration = 0.2f;
}  // namespace

void FtueBase::OnActivate() {
    if (engine::Button* button = tapArea.Get())
        tapClick_ =
            button->OnClick.Connect(engine::Callback<void()>::Bind<&FtueBase::OnTutClicked>(this));
    if (!opened_) {
        opened_ = true;
        Open();
    }
}

void FtueBase::Open() {
    engine::GameObject* panel = infoPanel.Get();
    if (panel == nullptr) return;
    panel->GetTransform().SetLocalScale(engine::Vec3(0.0f));
    engine::Ref<FtueBase> self(this);
    // Taps begin to count 0.7 s after opening: the 0.2 s delay, then 0.5 s of growth.
    scale_ = ScaleAnimation(*panel, true, kOpenDuration).OnComplete([self] {
        if (self) self->animationDone = true;
    });
}

engine::Tween FtueBase::ScaleAnimation(engine::GameObject& target, bool scaleIn, float duration) {
    return engine::TweenSystem::Of(GetScene())
        .ScaleUniform(target.GetTransform(), scaleIn ? 1.0f : 0.0f, duration)
        .SetEase(scaleIn ? engine::Ease::OutBack : engine::Ease::InBack)
        .SetDelay(kScaleDelay);
}

void FtueBase::OnTutClicked() {
    if (!animationDone || closing_) return;
    engine::GameObject* panel = infoPanel.Get();
    if (panel == nullptr) return;
    closing_ = true;
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    engine::Ref<FtueBase> self(this);
    // The same delay applies on closing: the panel shrinks from 0.2 s to 0.4 s after the tap, and
    // the fade then runs until about 0.6 s.
    scale_ = ScaleAnimation(*panel, false, kCloseDuration).OnComplete([self] {
        if (self) self->OnPanelShrunk();
    });
}

void FtueBase::OnPanelShrunk() {
    if (engine::CanvasGroup* group = canvasGroup.Get())
        fade_ = engine::FadeGroup(engine::TweenSystem::Of(GetScene()), *group, 0.0f, kFadeDuration);
}

bool FtueBase::IsOpen() const {
    if (!animationDone || closing_) return false;
    const engine::CanvasGroup* group = canvasGroup.Get();
    // Without a canvas group, the two flags above decide alone.
    return group == nullptr || (group->interactable && group->blocksRaycasts);
}

}  // namespace game
