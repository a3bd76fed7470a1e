#pragma once

#include "engine/core/callback_list.h"

namespace game {

// The start-playing button of the home screen.
class StartPlayingButton {
public:
    static inline engine::Event<StartPlayingButton> OnClicked;
};

}  // namespace game
