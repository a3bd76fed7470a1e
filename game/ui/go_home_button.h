#pragma once

#include "engine/core/callback_list.h"
#include "game/ui/button_with_callback.h"

namespace game {

// A button that leads to the home screen.
class GoHomeButton : public ButtonWithCallback {
public:
    static inline engine::Event<GoHomeButton> Clicked;

protected:
    void OnButtonClick() override { if (!Clicked.Empty()) Clicked.Raise(); }
};

}  // namespace game
