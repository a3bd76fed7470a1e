/*
 * Keeps the visible page in step with the game state. OnCreate records the interface width, then
 * initialises and hides the child pages while checking that their states are set and distinct.
 * While the manager is active, each state change runs through OnGameStateChanged, GetPage and
 * SwitchPage. The width and the current page are static, so they are shared beyond a single
 * instance.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_game_state_page.h"

#include <algorithm>

namespace game {

void UIManager::OnCreate() {
    // A duplicate stops here, before it can overwrite the shared width or collect pages.
    if (!RegisterInstance()) return;
    const engine::RectTransform* rect = Object().GetComponentInParent<engine::RectTransform>();
    width_ = rect != nullptr ? rect->Size().x : 0.0f;

    std::vector<UIGameStatePage*> found;
    Object().GetComponentsInChildren(found, false);
    _childPages.assign(found.begin(), found.end());
    for (UIGameStatePage* page : found) {
        page->Initialize();
        const GameState state = page->GetGameState();
        if (state == GameState::None) {
            engine::log::Error(
                "UI page '{} has 'None' as its game state. GameState pages must have a "
                "corresponding GameState value set. Cancelling initialization.",
                page->Object().Name());
            return;
        }
        page->Hide(true);
        if (std::find(_addedGameStates.begin(), _addedGameStates.end(), state) !=
            _addedGameStates.end()) {
            engine::log::Error(
                "UI already contains a page with a {} game state. Cancelling "
                "initialization",
                GameStateName(state));
            return;
        }
        _addedGameStates.push_back(state);
    }
    CheckAllGameStatePages();
}

void UIManager::OnActivate() {
    // A second listener would switch the shared current page twice for one state change.
    if (IsDuplicate()) return;
    subscriptions_ += GameManager::GameStateChanged.Connect(
        engine::Callback<void(GameState)>::Bind<&UIManager::OnGameStateChanged>(this));
}

void UIManager::OnDeactivate() {
    subscriptions_.Reset();
}

// Reports the first state without a page and stops there, so at most one warning is logged.
// OnCreate ignores the result, so a missing page does not block startup.
bool UIManager::CheckAllGameStatePages() {
    for (GameState state :
         {GameState::Home, GameState::InGame, GameState::EndWin, GameState::EndLose}) {
        if (std::find(_addedGameStates.begin(), _addedGameStates.end(), state) ==
            _addedGameStates.end()) {
            engine::log::Warning("GameState {} does not have a corresponding GameStateMenuPage.",
                                 GameStateName(state));
            return false;
        }
    }
    return true;
}

bool UIManager::GetPage(GameState state, UIGameStatePage*& page) const {
    for (const auto& ref : _childPages) {
        // A page whose object is gone reads as null and is passed over.
        UIGameStatePage* candidate = ref.Get();
        if (candidate != nullptr && candidate->GetGameState() == state) {
            page = candidate;
            return true;
        }
    }
    // Cleared on failure, so the caller never keeps a stale pointer.
    page = nullptr;
    return false;
}

void UIManager::OnGameStateChanged(GameState state) {
    UIGameStatePage* page = nullptr;
    if (!GetPage(state, page)) {
        engine::log::Error("Did not find a page corresponding to GameState {}",
                           GameStateName(state));
        return;
    }
    SwitchPage(*page);
}

void UIManager::SwitchPage(UIGameStatePage& page) {
    // Read before the flag is set below, so only the first completed switch is immediate. The old
    // and the new page share the value and therefore change in the same manner.
    const bool immediate = !_hasShownAtLeastOnePage;
    if (UIGameStatePage* current = CurrentPage.Get()) {
        // Compares states, not pointers; a repeated state leaves the page as it is.
        if (current->GetGameState() == page.GetGameState()) {
            engine::log::Warning("Menu page with GameState '{}' is already opened.",
                                 GameStateName(page.GetGameState()));
            return;
        }
        current->Hide(immediate);
    }
    CurrentPage = &page;
    page.Show(immediate);
    _hasShownAtLeastOnePage = true;
}

}  // namespace game
