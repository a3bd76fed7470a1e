#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The restart button of the end-of-level screens.
class EndGameRestartButton {
public:
    static inline engine::Event<EndGameRestartButton> Clicked;
};

}  // namespace game
