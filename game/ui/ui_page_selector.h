#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/math/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class TextLabel;
}  // namespace engine

namespace game {

class UIPage;
class UIPageSlide;

// A tab-like selector of a home-screen page, on a widget button. Tapped outside a slide it raises
// ButtonClicked; selected, it grows to `selectedSize`, lifts and enlarges its icon group and shows
// its label and highlight, all over `animationDuration`. It starts unselected, with the label
// shrunk to nothing and the highlight transparent.
class UIPageSelector : public engine::Component {
public:
    static inline engine::Event<UIPageSelector, UIPageSelector*> ButtonClicked;

    engine::Ref<UIPageSlide> correspondingPage;
    engine::Ref<engine::TextLabel> text;
    engine::Ref<engine::RectTransform> iconParent;
    engine::Ref<engine::CanvasGroup> background;
    engine::Vec2 selectedSize{0.0f, 0.0f};
    float animationDuration = 0.2f;
    engine::Vec2 iconParentSelectedPos{0.0f, 30.0f};
    float iconParentSelectedScale = 1.25f;

    UIPageSlide* CorrespondingPage() const { return correspondingPage.Get(); }
    engine::Button* GetButton() const { return button_.Get(); }
    bool IsSelected() const { return _selected; }
    // Does nothing when the selector already shows itself so.
    void SetSelected(bool selected);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnTapped();
    void OnPageSelected(UIPage* page);

    engine::Vec2 _defaultSize{0.0f, 0.0f};
    bool _selected = false;
    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<engine::Button> button_;
    // The selection tweens, joined; a new selection kills the one under way.
    engine::Tween selection_;
    engine::Subscriptions subscriptions_;
};

}  // namespace game
