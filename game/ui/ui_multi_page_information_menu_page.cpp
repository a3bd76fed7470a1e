/*
 * Passes a click on the widget button on as the sub-page's own event while it is active; without a
 * widget nothing is connected.
 */
#include "game/ui/ui_multi_page_information_menu_page.h"

#include "engine/ui/button.h"

namespace game {

void UIMultiPageInformationMenuPage::OnActivate() {
    if (engine::Button* b = button.Get())
        click_ = b->OnClick.Connect(
            engine::Callback<void()>::Bind<&UIMultiPageInformationMenuPage::OnClicked>(this));
}

void UIMultiPageInformationMenuPage::OnClicked() {
    if (!OnButtonClick.Empty()) OnButtonClick.Raise();
}

}  // namespace game
