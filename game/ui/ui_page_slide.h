#pragma once

#include "engine/core/callback_list.h"
#include "game/ui/ui_page.h"
#include "game/utilities/direction.h"

namespace game {

// A page that slides sideways by the interface's width (UIManager::Width()). With Right it
// enters from the left edge and leaves over the right one; with Left it enters from the right
// and leaves over the left; Up and Down enter from the right and leave to the right. Shown at
// once it only switches its surface on, and hidden at once it only switches it off.
class UIPageSlide : public UIPage {
public:
    using UIPage::UIPage;

    // Set by the owner before each transition.
    Direction SlideDirection = Direction::Up;

    // Raised when an animated show or hide starts, before it moves.
    engine::Event<UIPageSlide> ShowPage;
    engine::Event<UIPageSlide> HidePage;

protected:
    void ShowImplementation(bool immediate) override;
    void HideImplementation(bool immediate) override;
};

}  // namespace game
