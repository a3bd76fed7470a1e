#pragma once

#include "engine/core/callback_list.h"
#include "game/ui/button_with_callback.h"

namespace game {

// The restart button shown during play.
class InGameRestartButton : public ButtonWithCallback {
public:
    static inline engine::Event<InGameRestartButton> Clicked;

protected:
    void OnButtonClick() override { if (!Clicked.Empty()) Clicked.Raise(); }
};

}  // namespace game
