/*
 * Passes a selector tap on to the collected selectors, so that the tapped one is selected and the
 * others are not. The list is filled in OnCreate, before the subscription made in OnActivate can
 * use it.
 */
#include "game/ui/ui_page_selection_controller.h"

#include "engine/core/game_object.h"
#include "game/ui/ui_page_selector.h"

namespace game {

void UIPageSelectionController::OnCreate() {
    std::vector<UIPageSelector*> found;
    Object().GetComponentsInChildren(found, false);
    _pageSelectors.assign(found.begin(), found.end());
}

void UIPageSelectionController::OnActivate() {
    subscriptions_ += UIPageSelector::ButtonClicked.Connect(
        engine::Callback<void(UIPageSelector*)>::Bind<&UIPageSelectionController::OnButtonClicked>(
            this));
}

void UIPageSelectionController::OnButtonClicked(UIPageSelector* tapped) {
    for (const auto& ref : _pageSelectors)
        if (UIPageSelector* selector = ref.Get()) selector->SetSelected(selector == tapped);
}

}  // namespace game
