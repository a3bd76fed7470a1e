#pragma once

#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "game/flow/game_state.h"
#include "game/flow/singleton_component.h"

#include <vector>

namespace game {

class UIGameStatePage;
struct ProcessStateReset;

// Shows the page of the current game state. At creation it measures the interface's width and
// collects the game-state pages on its object and its active descendants, expecting one page per
// state; then, on every change of state, it hides the page shown and shows the new state's. The
// first switch is immediate, every later one fades.
class UIManager : public SingletonComponent<UIManager> {
public:
    // Width of the interface in layout units, measured when the manager was created; sliding
    // pages slide by it.
    static float Width() { return width_; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend struct ProcessStateReset;

    bool GetPage(GameState state, UIGameStatePage*& page) const;
    void SwitchPage(UIGameStatePage& page);
    bool CheckAllGameStatePages();
    void OnGameStateChanged(GameState state);

    std::vector<engine::Ref<UIGameStatePage>> _childPages;
    std::vector<GameState> _addedGameStates;
    bool _hasShownAtLeastOnePage = false;

    static inline float width_ = 0.0f;
    // The page shown now; one whose object is gone counts as none.
    static inline engine::Ref<UIGameStatePage> CurrentPage;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
