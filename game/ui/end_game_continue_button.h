#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The continue button of the end-of-level screens.
class EndGameContinueButton {
public:
    static inline engine::Event<EndGameContinueButton> Clicked;
};

}  // namespace game
