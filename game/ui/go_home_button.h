#pragma once

#include "engine/core/callback_list.h"

namespace game {

// A button that leads to the home screen.
class GoHomeButton {
public:
    static inline engine::Event<GoHomeButton> Clicked;
};

}  // namespace game
