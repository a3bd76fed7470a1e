#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "game/flow/game_state.h"

namespace engine {
class GameObject;
}

namespace game::scene {

// Shows the end-of-level buttons only in the end states, so that they never catch a finger during
// play. It stays on an object that is always active.
class EndScreenToggle : public engine::Component {
public:
    engine::Ref<engine::GameObject> endScreen;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnGameStateChanged(GameState state);

    engine::Subscriptions subscriptions_;
};

}  // namespace game::scene
