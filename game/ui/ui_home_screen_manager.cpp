/*
 * Switches the home screen between sliding pages. OnCreate collects the pages and hides all but
 * the default; while active, a selector's click goes through OnButtonClicked to SwitchTo, which
 * slides both pages, raises PageSelected and times the end of the shared animation flag.
 */
#include "game/ui/ui_home_screen_manager.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "game/ui/ui_page_selector.h"
#include "game/ui/ui_page_slide.h"

namespace game {

using engine::Callback;

void UIHomeScreenManager::OnCreate() {
    currentPage_ = defaultPage;
    std::vector<UIPageSlide*> found;
    Object().GetComponentsInChildren(found, false);
    _pages.assign(found.begin(), found.end());
    for (UIPageSlide* page : found) {
        page->Initialize();
        if (page != currentPage_.Get()) page->Hide(true);
    }
    // Nobody listens yet at creation; the selectors subscribe when they become active.
    if (!PageSelected.Empty()) PageSelected.Raise(currentPage_.Get());
}

void UIHomeScreenManager::OnActivate() {
    subscriptions_ += UIPageSelector::ButtonClicked.Connect(
        Callback<void(UIPageSelector*)>::Bind<&UIHomeScreenManager::OnButtonClicked>(this));
}

void UIHomeScreenManager::OnDeactivate() {
    subscriptions_.Reset();
    // A slide cut short must not leave every selector refusing taps.
    if (animation_.IsActive()) {
        animation_.Kill();
        // The killed sequence never reaches its callback, which would otherwise have cleared the
        // flag.
        inAnimation_ = false;
    }
}

int UIHomeScreenManager::PositionOf(const UIPageSlide* page) const {
    for (std::size_t i = 0; i < _pages.size(); ++i)
        if (page != nullptr && _pages[i].Get() == page) return static_cast<int>(i);
    return -1;
}

void UIHomeScreenManager::OnButtonClicked(UIPageSelector* selector) {
    if (selector != nullptr) SwitchTo(selector->CorrespondingPage());
}

void UIHomeScreenManager::SwitchTo(UIPageSlide* page) {
    UIPageSlide* current = currentPage_.Get();
    // Choosing the page already open starts no slide and raises no event.
    if (page == nullptr || page == current) return;
    // Going from position 0 to 2 slides left, from 2 to 0 right. A missing current page counts as
    // -1, so any listed page then comes in leftwards.
    const Direction direction =
        PositionOf(current) < PositionOf(page) ? Direction::Left : Direction::Right;
    if (current != nullptr) {
        current->SlideDirection = direction;
        current->Hide(false);
    }
    currentPage_ = page;
    page->SlideDirection = direction;
    page->Show(false);

    inAnimation_ = true;
    // An earlier wait left running would clear the flag in the middle of this slide.
    animation_.Kill();
    engine::Sequence wait = engine::TweenSystem::Of(GetScene()).Sequence();
    wait.AppendInterval(page->TransitionTime()).AppendCallback([] { inAnimation_ = false; });
    animation_ = wait;
    if (!PageSelected.Empty()) PageSelected.Raise(page);
}

}  // namespace game
