#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class TextLabel;
}  // namespace engine

namespace game {

// A cooking station that shows the money earned. Nothing in the game's flow calls it.
class Cooker : public engine::Component {
public:
    engine::Ref<engine::Animator> modelAnimation;
    engine::Ref<engine::Animator> moneyAnimation;
    engine::Ref<engine::TextLabel> moneyText;

    void OpenClose(int money);
    void DespawnSelf();
};

}  // namespace game
