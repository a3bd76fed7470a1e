#pragma once

#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "game/ui/ui_page_fade.h"

#include <vector>

namespace game {

class UIMultiPageInformationMenuPage;

// A fading page that steps through its own sub-pages, one per tap on a sub-page's button; the tap
// on the last one fades out every sub-page and the menu together. It collects, initialises and
// hides its sub-pages (on its object and its active descendants) and hides itself when it is
// created. The O key shows it; so does an information button.
class UIMultiPageInformationMenu : public UIPageFade {
public:
    using UIPageFade::UIPageFade;

    int PageIndex() const { return _pageIndex; }
    const std::vector<engine::Ref<UIMultiPageInformationMenuPage>>& SubPages() const {
        return _pages;
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    // The fading show, then the first sub-page.
    void ShowImplementation(bool immediate) override;

private:
    void ShowCurrentPage();
    void OnNextPage();

    std::vector<engine::Ref<UIMultiPageInformationMenuPage>> _pages;
    int _pageIndex = 0;
    // Kept from creation for the menu's whole life.
    engine::Subscriptions subPages_;
};

}  // namespace game
