#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The restart button shown during play.
class InGameRestartButton {
public:
    static inline engine::Event<InGameRestartButton> Clicked;
};

}  // namespace game
