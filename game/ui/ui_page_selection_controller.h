#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"

#include <vector>

namespace game {

class UIPageSelector;

// Keeps one page selector highlighted: the one tapped last. It collects the selectors on its
// object and its active descendants when it is created.
class UIPageSelectionController : public engine::Component {
public:
    const std::vector<engine::Ref<UIPageSelector>>& Selectors() const { return _pageSelectors; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { subscriptions_.Reset(); }

private:
    void OnButtonClicked(UIPageSelector* selector);

    std::vector<engine::Ref<UIPageSelector>> _pageSelectors;
    engine::Subscriptions subscriptions_;
};

}  // namespace game
