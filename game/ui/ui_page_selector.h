#pragma once

#include "engine/core/callback_list.h"

namespace game {

// A tab-like selector of a home-screen page.
class UIPageSelector {
public:
    static inline engine::Event<UIPageSelector, UIPageSelector*> ButtonClicked;
};

}  // namespace game
