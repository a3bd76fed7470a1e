/*
 * Turns taps and page changes into an animated selected or unselected look. A tap does not change
 * the look by itself: OnTapped raises the static ButtonClicked, and a listener such as
 * UIPageSelectionController answers with SetSelected. OnPageSelected selects directly when the
 * announced page is the corresponding one, and ignores other pages rather than deselecting.
 * SetSelected then runs the size, icon, label and highlight tweens side by side in one sequence
 * kept in selection_.
 */
#include "game/ui/ui_page_selector.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/widget_tweens.h"
#include "game/ui/ui_home_screen_manager.h"
#include "game/ui/ui_page_slide.h"

namespace game {

using engine::Callback;
using engine::Vec2;
using engine::Vec3;

namespace {
// A layout rectangle's value (size offset or anchored position) towards `end`, killed with it.
template <Vec2 (engine::RectTransform::*Get)() const,
          void (engine::RectTransform::*Set)(const Vec2&)>
engine::Tween RectTo(engine::TweenSystem& tweens, engine::RectTransform& rect, Vec2 end,
                     float duration) {
    // Both lambdas hold this reference instead of the raw rectangle and test it on each call, so a
    // rectangle that is gone is neither read nor written.
    engine::Ref<engine::RectTransform> ref(&rect);
    return tweens
        .To([ref] { return ref ? (ref.Get()->*Get)() : Vec2(0.0f); },
            [ref](Vec2 v) {
                if (ref) (ref.Get()->*Set)(v);
            },
            end, duration)
        .SetTarget(engine::Ref<engine::Tracked>(&rect));
}
}  // namespace

void UIPageSelector::OnCreate() {
    rect_ = GetComponent<engine::RectTransform>();
    button_ = GetComponent<engine::Button>();
    if (!button_)
        engine::log::Error("UIPageSelector on {} has no button on its object", Object().Name());
    if (engine::RectTransform* rect = rect_.Get()) _defaultSize = rect->Size();
    // The label and highlight are put in the unselected state by hand, because _selected starts
    // false and SetSelected(false) would return early without touching them.
    if (engine::TextLabel* label = text.Get()) label->GetTransform().SetLocalScale(Vec3(0.0f));
    if (engine::CanvasGroup* group = background.Get()) group->alpha = 0.0f;
}

void UIPageSelector::OnActivate() {
    if (engine::Button* button = button_.Get())
        subscriptions_ +=
            button->OnClick.Connect(Callback<void()>::Bind<&UIPageSelector::OnTapped>(this));
    subscriptions_ += UIHomeScreenManager::PageSelected.Connect(
        Callback<void(UIPage*)>::Bind<&UIPageSelector::OnPageSelected>(this));
}

void UIPageSelector::OnDeactivate() {
    subscriptions_.Reset();
}

void UIPageSelector::OnTapped() {
    if (UIHomeScreenManager::InAnimation()) return;
    if (!ButtonClicked.Empty()) ButtonClicked.Raise(this);
}

void UIPageSelector::OnPageSelected(UIPage* page) {
    // The comparison converts the UIPageSlide pointer to UIPage*, which needs the full class from
    // ui_page_slide.h. The null test keeps a selector without a page from matching a null
    // announcement.
    if (page != nullptr && page == correspondingPage.Get()) SetSelected(true);
}

void UIPageSelector::SetSelected(bool selected) {
    // A tap and the page change that follows can both ask for the same state; the second request
    // ends here and leaves the running animation alone.
    if (selected == _selected) return;
    _selected = selected;
    selection_.Kill();
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    const float d = animationDuration;
    engine::Sequence sequence = tweens.Sequence();
    // Everything is inserted at 0.0f, so the parts start together and the whole takes d, 0.2 s by
    // default. A part whose reference is empty is left out.
    if (engine::RectTransform* rect = rect_.Get())
        sequence.Insert(
            0.0f, RectTo<&engine::RectTransform::SizeDelta, &engine::RectTransform::SetSizeDelta>(
                      tweens, *rect, selected ? selectedSize : _defaultSize, d));
    if (engine::RectTransform* icon = iconParent.Get()) {
        sequence.Insert(0.0f, RectTo<&engine::RectTransform::AnchoredPosition,
                                     &engine::RectTransform::SetAnchoredPosition>(
                                  tweens, *icon, selected ? iconParentSelectedPos : Vec2(0.0f), d));
        sequence.Insert(0.0f, tweens.Scale(icon->GetTransform(),
                                           Vec3(selected ? iconParentSelectedScale : 1.0f), d));
    }
    if (engine::TextLabel* label = text.Get())
        sequence.Insert(0.0f, tweens.Scale(label->GetTransform(), Vec3(selected ? 1.0f : 0.0f), d));
    if (engine::CanvasGroup* group = background.Get())
        sequence.Insert(0.0f, engine::FadeGroup(tweens, *group, selected ? 1.0f : 0.0f, d));
    selection_ = sequence;
}

}  // namespace game
