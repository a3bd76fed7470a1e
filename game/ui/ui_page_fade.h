#pragma once

#include "game/ui/ui_page.h"

namespace game {

// A page that fades in and out. Shown animated, it waits `delayBeforeShowing`, fades in over
// `TransitionTime` and takes touches `clickableAfter` later (with the defaults: opaque at 0.5 s,
// touchable at 0.75 s). Hidden animated, it stops taking touches at once and fades out.
class UIPageFade : public UIPage {
public:
    using UIPage::UIPage;

protected:
    void ShowImplementation(bool immediate) override;
    void HideImplementation(bool immediate) override;
};

}  // namespace game
