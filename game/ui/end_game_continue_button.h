#pragma once

#include "engine/core/callback_list.h"
#include "game/ui/button_with_callback.h"

namespace game {

// The continue button of the end-of-level screens.
class EndGameContinueButton : public ButtonWithCallback {
public:
    static inline engine::Event<EndGameContinueButton> Clicked;

protected:
    void OnButtonClick() override { if (!Clicked.Empty()) Clicked.Raise(); }
};

}  // namespace game
