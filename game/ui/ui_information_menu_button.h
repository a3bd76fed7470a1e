#pragma once

#include "engine/core/ref.h"
#include "game/ui/button_with_callback.h"
#include "game/ui/ui_multi_page_information_menu.h"

namespace game {

// Opens the information menu by touch, as the O key does on a keyboard.
class UIInformationMenuButton : public ButtonWithCallback {
public:
    engine::Ref<UIMultiPageInformationMenu> menu;

protected:
    void OnButtonClick() override {
        if (UIMultiPageInformationMenu* m = menu.Get()) m->Show(false);
    }
};

}  // namespace game
