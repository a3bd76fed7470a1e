#pragma once

#include "engine/core/callback_list.h"

namespace game {

class UIPage;

// Slides the home screen between its pages.
class UIHomeScreenManager {
public:
    static inline engine::Event<UIHomeScreenManager, UIPage*> PageSelected;
};

}  // namespace game
