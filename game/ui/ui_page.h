#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// A panel of the interface shown and hidden as a whole. It needs its own drawing surface
// (engine::Canvas), layout rectangle and canvas group on its object; an owner initialises it once
// and then shows and hides it, at once or animated. The kinds of page decide how it animates.
class UIPage : public engine::Component {
public:
    static constexpr float kDefaultTime = 0.25f;

    explicit UIPage(float transitionTime = kDefaultTime) : transitionTime_(transitionTime) {}
    ~UIPage() override;

    // Length of the show and of the hide animation.
    float TransitionTime() const { return transitionTime_; }
    // Wait before a fading page begins to fade in.
    float delayBeforeShowing = kDefaultTime;
    // Wait after the show movement of a fading or sliding page before it takes touches.
    float clickableAfter = kDefaultTime;
    // Only pop-ups keep it up to date.
    bool IsVisible = false;

    // Finds the page's components; answers whether the page is usable. A second call warns and
    // answers false, leaving the page initialised.
    virtual bool Initialize();
    bool IsInitialized() const { return _initialized; }

    // Refused with an error line unless the page is initialised.
    void Show(bool immediate);
    void Hide(bool immediate);

    void EnableCanvas();
    void DisableCanvas();

    engine::Canvas* GetCanvas() const { return canvas_.Get(); }
    engine::RectTransform* GetRect() const { return rect_.Get(); }
    engine::CanvasGroup* GetCanvasGroup() const { return canvasGroup_.Get(); }

protected:
    virtual void ShowImplementation(bool immediate) = 0;
    virtual void HideImplementation(bool immediate) = 0;

    // Sets the group's touch switches (interactable and blocking input) without its alpha.
    void SetTouchable(bool touchable);
    // Kills the running transition and keeps the new one, so that two never fight.
    void ReplaceTransition(const engine::Tween& tween);

    bool _initialized = false;
    engine::Tween transition_;

private:
    // The component of the page's own object, or null after an error line naming its kind.
    template <typename T>
    T* Require(const char* kind) const;

    float transitionTime_;
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
};

}  // namespace game
