#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"

#include <vector>

namespace game {

class UIPage;
class UIPageSelector;
class UIPageSlide;
struct ProcessStateReset;

// Slides the home screen between its pages. At creation it collects the sliding pages on its
// object and its active descendants (their order decides the slide directions), initialises them
// and hides all but `defaultPage`, which stays as it was placed. A tap on a page selector slides
// the current page out and the selector's page in: towards the left when going further down the
// list, towards the right when going back. Taps are refused while a slide runs.
class UIHomeScreenManager : public engine::Component {
public:
    static inline engine::Event<UIHomeScreenManager, UIPage*> PageSelected;

    engine::Ref<UIPageSlide> defaultPage;

    // True while a page switch slides; process-wide, as every selector reads it.
    static bool InAnimation() { return inAnimation_; }
    UIPageSlide* CurrentPage() const { return currentPage_.Get(); }
    const std::vector<engine::Ref<UIPageSlide>>& Pages() const { return _pages; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend struct ProcessStateReset;

    void OnButtonClicked(UIPageSelector* selector);
    void SwitchTo(UIPageSlide* page);
    int PositionOf(const UIPageSlide* page) const;

    std::vector<engine::Ref<UIPageSlide>> _pages;
    engine::Ref<UIPageSlide> currentPage_;
    engine::Tween animation_;
    engine::Subscriptions subscriptions_;

    static inline bool inAnimation_ = false;
};

}  // namespace game
