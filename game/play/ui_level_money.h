#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"

namespace engine {
class Slider;
}

namespace game {

// The money bar of a level. Nothing in the game's flow drives it; it works when driven.
class UILevelMoney : public engine::Component {
public:
    static inline engine::Hook<int> UpdateMoney;

    engine::Ref<engine::Slider> slider;
    engine::Tween coinTween;
    int curentMoney = 0;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void OnUpdateMoney(int money);

    engine::Subscriptions subscriptions_;
};

}  // namespace game
