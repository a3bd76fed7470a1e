/*
 * Steps an information menu through its sub-pages. OnCreate hides them and connects their buttons
 * to OnNextPage; showing the menu resets the index, and ShowCurrentPage then shows the sub-page at
 * that index and hides the others.
 */
#include "game/ui/ui_multi_page_information_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "game/ui/ui_multi_page_information_menu_page.h"

namespace game {

void UIMultiPageInformationMenu::OnCreate() {
    Initialize();
    std::vector<UIMultiPageInformationMenuPage*> found;
    Object().GetComponentsInChildren(found, false);
    _pages.assign(found.begin(), found.end());
    for (UIMultiPageInformationMenuPage* page : found) {
        page->Initialize();
        page->Hide(true);
        subPages_ += page->OnButtonClick.Connect(
            engine::Callback<void()>::Bind<&UIMultiPageInformationMenu::OnNextPage>(this));
    }
    Hide(true);
}

void UIMultiPageInformationMenu::OnUpdate() {
    const engine::InputSystem* input = GetScene().GetSystem<engine::InputSystem>();
    if (input != nullptr && input->GetKeyDown(engine::Key::O)) Show(false);
}

void UIMultiPageInformationMenu::ShowImplementation(bool immediate) {
    UIPageFade::ShowImplementation(immediate);
    // Each opening starts again at the first sub-page, wherever the last one ended.
    _pageIndex = 0;
    ShowCurrentPage();
}

void UIMultiPageInformationMenu::ShowCurrentPage() {
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        UIMultiPageInformationMenuPage* page = _pages[i].Get();
        if (page == nullptr) continue;
        if (static_cast<int>(i) == _pageIndex)
            page->Show(false);
        else
            page->Hide(false);
    }
}

void UIMultiPageInformationMenu::OnNextPage() {
    // With 3 sub-pages the taps move the index from 0 to 1, 2 and 3. At 3 no sub-page matches, so
    // ShowCurrentPage hides them all before the menu hides itself.
    ++_pageIndex;
    ShowCurrentPage();
    if (_pageIndex >= static_cast<int>(_pages.size())) Hide(false);
}

}  // namespace game
