#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The unlock-all-levels toggle; the payload is its new state.
class UnlockLevelsButton {
public:
    static inline engine::Event<UnlockLevelsButton, bool> Clicked;
};

}  // namespace game
